/*
 * Maps each capture start error to a fixed English sentence; the separate failure reason is empty
 * whatever the error.
 */
#include "platform/capture/CaptureInputError.h"

namespace corvane {

std::string errorDescription(CaptureInputError error)
{
    // There is no default case, so a compiler that checks enum switches can point out a new
    // enumerator without a sentence. Only a value outside the enum reaches the return after the
    // switch.
    switch (error) {
    case CaptureInputError::noXServer:
        return "Screen recording needs an X11 session: there is no X server to record from.";
    case CaptureInputError::waylandSession:
        return "Screen recording needs an X11 session: this is a Wayland session, whose windows an X11 "
               "recording would show black.";
    case CaptureInputError::missingExtension:
        return "The X server lacks an extension that recording needs (MIT-SHM, XFixes, RandR or RECORD), or "
               "cannot share memory with this program.";
    case CaptureInputError::deviceUnavailable: return "The capture device is not available.";
    case CaptureInputError::cannotOpenDevice: return "The capture device could not be opened.";
    case CaptureInputError::alreadyRunning: return "The capture input is already running.";
    }
    return "Unknown capture input error.";
}

std::optional<std::string> errorFailureReason(CaptureInputError)
{
    return std::nullopt;
}

} // namespace corvane
