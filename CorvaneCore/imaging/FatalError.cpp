#include "CorvaneCore/imaging/FatalError.h"

#include "commons/logging/AppLogger.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace corvane {

void fatalError(std::string_view message)
{
    wren::AppLogger::error(message);
    // Standard error as well: the log level may hide the entry, and a stop must never be silent.
    const std::string line = "Fatal error: " + std::string(message) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

} // namespace corvane
