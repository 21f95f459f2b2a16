/*
 * Describes a FIFO as a video capture device, with the path given by the caller or the
 * environment; the FIFO is checked but not opened here.
 */
#include "platform/capture/CameraStandIn.h"

#include <sys/stat.h>

#include <cstdlib>

namespace corvane {

std::optional<CaptureDevice> cameraStandInAt(const char* path)
{
    struct stat node{};
    // An unset variable arrives here as null. stat() follows symbolic links, so a link to a FIFO
    // also counts.
    if (!path || !*path || ::stat(path, &node) != 0 || !S_ISFIFO(node.st_mode)) return std::nullopt;
    return CaptureDevice{.uniqueID = std::string("stand-in:") + path, .localizedName = "Camera Stand-In",
                         .mediaTypes = {MediaType::video}, .devicePath = path, .sourceName = {}};
}

std::optional<CaptureDevice> cameraStandIn()
{
    return cameraStandInAt(std::getenv(cameraStandInVariable));
}

} // namespace corvane
