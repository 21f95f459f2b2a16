#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why a finished recording changed no document.
enum class RecordingHandOverError {
    noMainVideo,       // a screen recording was asked for and its video did not come
    nothingRecorded,   // the recording left no media file
    noMovieDocument,   // comments were recorded while no movie document is shown
};

std::string errorDescription(RecordingHandOverError error);
std::optional<std::string> errorFailureReason(RecordingHandOverError error);

} // namespace corvane
