#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why an export did not produce its file; ExportFailure adds the file and the cause. The numbers
// are the cases' codes.
enum class ExportError {
    malfomatedDocument = 0, // the document has no content to export
    userCancel = 1,         // the user cancelled the export; never shown to the user
    exportFailed = 2,       // the exporter failed
};

// What did not happen, in words.
std::string errorDescription(ExportError error);
// Why, for a document without content; none for the others.
std::optional<std::string> errorFailureReason(ExportError error);
// Whether the error only says that the user cancelled.
bool isUserCancellation(ExportError error);

} // namespace corvane
