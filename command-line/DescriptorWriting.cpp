/*
 * Drops from the front of the view what each write took, and offers the rest again until nothing
 * remains.
 */
#include "command-line/DescriptorWriting.h"

#include <unistd.h>

#include <cerrno>

namespace corvane {

bool writeAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A zero return sets no errno, so the caller is given one to report.
            if (written == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace corvane
