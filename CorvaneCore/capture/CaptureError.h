#pragma once

#include "platform/media/MediaWriterError.h"

#include <optional>
#include <string>

namespace corvane {

// Why a recording ended without its files, or with less in them than was recorded.
enum class CaptureErrorCode {
    writerFailed,       // a file's writer failed while writing or finishing
    writerTimedOut,     // a file's writer did not finish in time after the stop
    nothingWritten,     // the recording stopped before any file was written
    inputStopped,       // an input stopped delivering during the recording (a sound server that went away)
    inputSilent,        // an input gave nothing through the whole recording (a microphone still settling)
    stoppedBeforeStart, // the recording stopped after its first frame, before its files start
};

struct CaptureError {
    CaptureErrorCode code = CaptureErrorCode::writerFailed;
    std::string pathName;                     // the recorded path it concerns; empty for the recording
    std::optional<MediaWriterError> writerError;
    double secondsRecorded = 0; // inputStopped: how far into the recording the input went silent

    bool operator==(const CaptureError&) const = default;
};

std::string errorDescription(const CaptureError& error);
std::optional<std::string> errorFailureReason(const CaptureError& error);

} // namespace corvane
