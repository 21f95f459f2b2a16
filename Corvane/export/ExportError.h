#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why an export did not produce its file. The numbers are the codes shown in the error text.
enum class ExportError {
    malfomatedDocument = 0, // the document has no content to export
    userCancel = 1,         // the user cancelled the export; never shown to the user
    exportFailed = 2,       // the exporter failed
};

// The generic text with the error's code: the error has no message of its own.
std::string errorDescription(ExportError error);
// None: the error carries no reason of its own.
std::optional<std::string> errorFailureReason(ExportError error);
// Whether the error only says that the user cancelled.
bool isUserCancellation(ExportError error);

} // namespace corvane
