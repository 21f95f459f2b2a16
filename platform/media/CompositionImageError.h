#pragma once

#include "platform/media/MediaReadError.h"

#include <optional>
#include <string>

namespace corvane {

// Why a frame of a composition could not be made.
struct CompositionImageError {
    enum class Code {
        noVideoTrack,     // the composition has no video track to show
        noInstruction,    // the video composition has no instruction at the time
        noSourceFrame,    // nothing plays on the video track at the time
        readingFailed,    // a source frame could not be read: see readError
        compositorFailed, // the compositor finished the frame with an error: see compositorError
        cancelled,        // the compositor cancelled the frame, or dropped it unfinished
        cannotConvert,    // the composed frame could not be turned into an image
    };

    Code code = Code::readingFailed;
    MediaReadError readError{};  // when reading failed
    int compositorError = 0;     // the compositor's own code when it failed

    bool operator==(const CompositionImageError&) const = default;
};

std::string errorDescription(const CompositionImageError& error);
std::optional<std::string> errorFailureReason(const CompositionImageError& error);

} // namespace corvane
