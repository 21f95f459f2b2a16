#include "command-line/StandardError.h"

#include "command-line/DescriptorWriting.h"

#include <unistd.h>

#include <string>

namespace corvane {

void printMessage(std::string_view message)
{
    std::string line(message);
    line += '\n';
    writeAll(STDERR_FILENO, line); // with standard error gone there is nowhere left to say it
}

CommandExit stopAfterMessage(std::string_view message, int status)
{
    printMessage(message);
    return CommandExit::withStatus(status);
}

} // namespace corvane
