#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why a capture source could not start.
enum class CaptureInputError {
    noXServer,          // no X server to capture from (a Wayland session, or no DISPLAY)
    waylandSession,     // an X server under Wayland, whose root window shows no Wayland window
    missingExtension,   // the X server lacks shared memory, XFixes or RECORD
    deviceUnavailable,  // the camera or microphone is gone or busy
    cannotOpenDevice,   // the device refused its settings
    alreadyRunning,
};

std::string errorDescription(CaptureInputError error);
std::optional<std::string> errorFailureReason(CaptureInputError error);

} // namespace corvane
