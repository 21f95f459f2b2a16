#include "Corvane/main-view/ContentFileError.h"

namespace corvane {

std::string errorDescription(const ContentFileError& error)
{
    return "The file \u201C" + error.file.filename().string() + "\u201D could not be opened.";
}

std::optional<std::string> errorFailureReason(const ContentFileError& error)
{
    // Only pictures are read whole: a file too large is one.
    if (error.reason == RegularFileError::tooLarge) return "The picture is too large to be used.";
    if (error.reason == RegularFileError::notRegularFile)
        return errorDescription(error.reason) + " Only pictures, texts and movies kept in files can be used.";
    return errorDescription(error.reason);
}

} // namespace corvane
