#pragma once

#include <QString>

namespace corvane {

// A failed script command as scripts see it, whatever carries it: the error number of the
// scripting error table (1 to 7) and its text, which a message of the command may replace.
struct ScriptFailure {
    int number = 0;
    QString text;

    // The row of the table with its default text; numbers outside 1 to 7 read as "Invalid command".
    static ScriptFailure standard(int number);

    bool operator==(const ScriptFailure&) const = default;
};

// The table's rows that the transport itself raises.
namespace scriptFailures {
inline constexpr int invalidCommand = 1;
inline constexpr int objectNotFound = 4;
inline constexpr int unableToProcess = 5;
inline constexpr int operationNotPermitted = 6;
} // namespace scriptFailures

} // namespace corvane
