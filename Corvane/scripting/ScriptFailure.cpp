/*
 * Builds a failure from its number, taking the default text from a table where number n sits at
 * index n - 1.
 */
#include "Corvane/scripting/ScriptFailure.h"

#include <array>

namespace corvane {

ScriptFailure ScriptFailure::standard(int number)
{
    static const std::array<const char*, 7> texts{
        "Invalid command",
        "Malformed settings string",
        "Malformed gradient in settings string",
        "Object not found",
        "Unable to process",
        "Operation not permitted",
        "Operation not implemented",
    };
    // The number is replaced along with the text.
    if (number < 1 || number > int(texts.size())) number = scriptFailures::invalidCommand;
    return {number, QString::fromLatin1(texts[std::size_t(number - 1)])};
}

} // namespace corvane
