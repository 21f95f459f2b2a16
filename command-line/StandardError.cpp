#include "command-line/StandardError.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace corvane {
namespace {

void writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return; // nowhere left to say it
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

void printMessage(std::string_view message)
{
    std::string line(message);
    line += '\n';
    writeAll(STDERR_FILENO, line);
}

} // namespace corvane
