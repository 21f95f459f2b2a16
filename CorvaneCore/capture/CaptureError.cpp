#include "CorvaneCore/capture/CaptureError.h"

#include <cstdio>

namespace corvane {

namespace {

// What the user chose for the path, in words: its name is the program's own.
std::string recordedPart(const std::string& pathName)
{
    if (pathName == "MainVideo") return "the screen or camera";
    if (pathName == "Audio Comment") return "the microphone";
    if (pathName == "Video Comment") return "the camera comment";
    return pathName;
}

} // namespace

std::string errorDescription(const CaptureError& error)
{
    const std::string part = recordedPart(error.pathName);
    switch (error.code) {
    case CaptureErrorCode::writerFailed:
        return "The recording of " + part + " could not be written, and stopped there.";
    case CaptureErrorCode::writerTimedOut: return "The recording of " + part + " did not finish writing in time.";
    case CaptureErrorCode::nothingWritten: return "The recording stopped before anything was recorded.";
    case CaptureErrorCode::inputStopped: {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", error.secondsRecorded);
        return "The recording of " + part + " stopped after " + seconds + " seconds; the rest of the recording was kept.";
    }
    }
    return "The recording failed.";
}

std::optional<std::string> errorFailureReason(const CaptureError& error)
{
    if (error.code == CaptureErrorCode::inputStopped)
        return "The microphone or the sound server went away during the recording.";
    if (!error.writerError) return std::nullopt;
    auto reason = errorFailureReason(*error.writerError);
    return reason ? reason : std::optional(errorDescription(*error.writerError));
}

} // namespace corvane
