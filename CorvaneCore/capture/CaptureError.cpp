/*
 * Puts a CaptureError into words for the user: errorDescription() says what happened,
 * errorFailureReason() why, when there is something to add. Three codes carry a fixed reason; the
 * others rely on the nested writer error, read through the functions of the same names for
 * MediaWriterError.
 */
#include "CorvaneCore/capture/CaptureError.h"

#include <cstdio>

namespace corvane {
namespace {

// The paths' own names are those of their files; the user reads what was recorded.
std::string recordedName(const std::string& pathName)
{
    // The match is exact, and a name not listed goes into the sentence unchanged.
    if (pathName == "MainVideo") return "the video";
    if (pathName == "Audio Comment") return "the sound";
    if (pathName == "Video Comment") return "the camera";
    return pathName;
}

} // namespace

std::string errorDescription(const CaptureError& error)
{
    const std::string part = recordedName(error.pathName);
    switch (error.code) {
    case CaptureErrorCode::writerFailed: return "The recording of " + part + " could not be written.";
    case CaptureErrorCode::writerTimedOut: return "The recording of " + part + " did not finish writing in time.";
    case CaptureErrorCode::nothingWritten: return "The recording stopped before anything was recorded.";
    case CaptureErrorCode::stoppedBeforeStart: return "The recording stopped before it began.";
    case CaptureErrorCode::inputStopped: {
        char seconds[32];
        // One decimal is kept, so 12.34 reads "12.3"; snprintf cuts a longer text to the buffer
        // instead of overrunning it.
        std::snprintf(seconds, sizeof seconds, "%.1f", error.secondsRecorded);
        return "The recording of " + part + " stopped after " + seconds + " seconds.";
    }
    case CaptureErrorCode::inputSilent:
        return "The microphone gave no sound during the recording; the rest of the recording was kept.";
    }
    // Reached only by a value outside the enumeration, as each code returns from the switch.
    return "The recording failed.";
}

std::optional<std::string> errorFailureReason(const CaptureError& error)
{
    if (error.code == CaptureErrorCode::inputStopped)
        return "The microphone or the sound server went away. The picture is recorded to the end, with the sound up to then.";
    if (error.code == CaptureErrorCode::stoppedBeforeStart)
        return "A recording begins half a second after it is started, and this one was stopped within that half second.";
    if (error.code == CaptureErrorCode::inputSilent)
        return "The microphone may be unplugged, or it did not start in time for a recording this short.";
    if (!error.writerError) return std::nullopt;
    auto reason = errorFailureReason(*error.writerError);
    // A writer error without a reason of its own gives its description instead, so that the cause
    // still reaches the user.
    return reason ? reason : std::optional(errorDescription(*error.writerError));
}

} // namespace corvane
