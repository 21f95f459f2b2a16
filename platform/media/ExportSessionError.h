#pragma once

#include "platform/media/CompositionImageError.h"
#include "platform/media/MediaReadError.h"
#include "platform/media/MediaWriterError.h"
#include "platform/media/VideoCompositionError.h"

#include <optional>
#include <string>

namespace corvane {

// Why an export session failed. A cancelled export is no failure: it has no error.
struct ExportSessionError {
    enum class Code {
        invalidOutput,           // no output file, or something already at its path
        nothingToExport,         // the composition has no duration, or no video and no audio track
        invalidVideoComposition, // the video composition cannot draw the composition: see videoCompositionError
        frameFailed,             // a video frame could not be made: see frameError
        audioFailed,             // the audio could not be read: see readError
        writingFailed,           // the movie could not be encoded or written: see writeError
    };

    Code code = Code::writingFailed;
    VideoCompositionError videoCompositionError{};
    CompositionImageError frameError{};
    MediaReadError readError{};
    MediaWriterError writeError{};

    bool operator==(const ExportSessionError&) const = default;
};

std::string errorDescription(const ExportSessionError& error);
std::optional<std::string> errorFailureReason(const ExportSessionError& error);

} // namespace corvane
