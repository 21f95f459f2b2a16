/*
 * Turns the reason a recording changed no document into English text: a description that is never
 * empty, and an optional longer explanation.
 */
#include "Corvane/main-view/RecordingHandOverError.h"

namespace corvane {

std::string errorDescription(RecordingHandOverError error)
{
    switch (error) {
    case RecordingHandOverError::noMainVideo: return "The recording has no video of the screen.";
    case RecordingHandOverError::nothingRecorded: return "Nothing was recorded.";
    case RecordingHandOverError::noMovieDocument: return "The comments could not be added: no movie is shown.";
    }
    // Reached only by a value outside the enumerators; without a default label, the compiler can
    // warn when a new enumerator has no case here.
    return "The recording could not be used.";
}

std::optional<std::string> errorFailureReason(RecordingHandOverError error)
{
    switch (error) {
    case RecordingHandOverError::noMainVideo:
    case RecordingHandOverError::nothingRecorded: return "The recorder did not write the expected files.";
    case RecordingHandOverError::noMovieDocument:
        return "Comments belong to a recording. Show a movie document and record them again; "
               "the recorded files were left where the recorder wrote them.";
    }
    return std::nullopt;
}

} // namespace corvane
