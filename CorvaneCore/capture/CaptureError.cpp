#include "CorvaneCore/capture/CaptureError.h"

#include <cstdio>

namespace corvane {

std::string errorDescription(const CaptureError& error)
{
    switch (error.code) {
    case CaptureErrorCode::writerFailed: return "The recording of " + error.pathName + " could not be written.";
    case CaptureErrorCode::writerTimedOut:
        return "The recording of " + error.pathName + " did not finish writing in time.";
    case CaptureErrorCode::nothingWritten: return "The recording stopped before anything was recorded.";
    case CaptureErrorCode::inputStopped: {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", error.secondsRecorded);
        return "The recording of " + error.pathName + " stopped after " + seconds +
               " seconds; the rest of the recording was kept.";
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
