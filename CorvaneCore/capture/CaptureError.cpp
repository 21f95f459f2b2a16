#include "CorvaneCore/capture/CaptureError.h"

namespace corvane {

std::string errorDescription(const CaptureError& error)
{
    switch (error.code) {
    case CaptureErrorCode::writerFailed: return "The recording of " + error.pathName + " could not be written.";
    case CaptureErrorCode::writerTimedOut:
        return "The recording of " + error.pathName + " did not finish writing in time.";
    case CaptureErrorCode::nothingWritten: return "The recording stopped before anything was recorded.";
    }
    return "The recording failed.";
}

std::optional<std::string> errorFailureReason(const CaptureError& error)
{
    if (!error.writerError) return std::nullopt;
    auto reason = errorFailureReason(*error.writerError);
    return reason ? reason : std::optional(errorDescription(*error.writerError));
}

} // namespace corvane
