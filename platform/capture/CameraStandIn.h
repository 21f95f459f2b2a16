#pragma once

#include "platform/capture/CaptureDevice.h"

#include <optional>

namespace corvane {

// The variable that names a stand-in for the cameras: a FIFO whose writer sends a video stream
// in a container FFmpeg recognises by its content (NUT, Matroska), at a camera's pace. Machines
// without a camera, such as the test machines, record a video comment from it. While it names a
// FIFO the stand-in is the only camera listed; a name of anything else is ignored.
inline constexpr const char* cameraStandInVariable = "CORVANE_CAMERA_STAND_IN";

// The stand-in at that path, when the path is a FIFO.
std::optional<CaptureDevice> cameraStandInAt(const char* path);
// The stand-in that the environment names, if any.
std::optional<CaptureDevice> cameraStandIn();

} // namespace corvane
