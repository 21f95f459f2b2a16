#pragma once

#include "command-line/CommandExit.h"

#include <QByteArray>

#include <string_view>

namespace corvane {

// Where the tool puts the PNG it made.
class OutputWriter {
public:
    virtual ~OutputWriter() = default;
    // Writes the bytes of the given type; stops the command when they cannot be written.
    virtual CommandResult write(const QByteArray& bytes, std::string_view type) = 0;
};

} // namespace corvane
