#pragma once

#include "Corvane/export/ExportError.h"
#include "CorvaneCore/composition/SnapshotExporterError.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace corvane {

// What stood in an export's way, in the user's terms.
enum class ExportFailureCause {
    unknown,
    diskFull,          // no space was left where the file was being written
    folderNotWritable, // the destination's folder is missing, or may not be written
    mediaUnreadable,   // the movie's media files are missing or cannot be read
};

// How an export ended without its file, as the user is told: which file, and why.
struct ExportFailure {
    ExportError error = ExportError::exportFailed;
    std::filesystem::path destination;
    ExportFailureCause cause = ExportFailureCause::unknown;
    std::error_code systemError; // the system's reason, when there is one

    bool operator==(const ExportFailure&) const = default;
};

// The cause that a system error stands for; unknown for the others.
ExportFailureCause exportFailureCause(std::error_code error);
// The sentence that tells the cause; none when nothing is known.
std::optional<std::string> exportFailureCauseText(ExportFailureCause cause, std::error_code systemError = {});

// The export's failure from the exporter's report about the file at the destination.
ExportFailure exportFailure(const SnapshotExportFailure& reported, const std::filesystem::path& destination);

// "“Clip.gif” could not be exported." (or "… was not exported." for a cancel).
std::string errorDescription(const ExportFailure& failure);
// The cause.
std::optional<std::string> errorFailureReason(const ExportFailure& failure);
bool isUserCancellation(const ExportFailure& failure);

} // namespace corvane
