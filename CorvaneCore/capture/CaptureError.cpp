#include "CorvaneCore/capture/CaptureError.h"

namespace corvane {
namespace {

// The paths' own names are those of their files; the user reads what was recorded.
std::string recordedName(const std::string& pathName)
{
    if (pathName == "MainVideo") return "the video";
    if (pathName == "Audio Comment") return "the sound";
    if (pathName == "Video Comment") return "the camera";
    return pathName;
}

} // namespace

std::string errorDescription(const CaptureError& error)
{
    switch (error.code) {
    case CaptureErrorCode::writerFailed: return "The recording of " + recordedName(error.pathName) + " could not be written.";
    case CaptureErrorCode::writerTimedOut:
        return "The recording of " + recordedName(error.pathName) + " did not finish writing in time.";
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
