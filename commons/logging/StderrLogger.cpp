/*
 * Writes text, newline and flush under one lock, so that entries of several threads never mix
 * within a line.
 */
#include "commons/logging/StderrLogger.h"

#include <cstdio>

namespace wren {

void StderrLogger::write(std::string_view message)
{
    std::lock_guard lock(mutex_);
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace wren
