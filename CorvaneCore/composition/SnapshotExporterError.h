#pragma once

#include "commons/files/FileError.h"

#include <optional>
#include <string>
#include <variant>

namespace corvane {

// How an export job ended without its file: cancelled by the user, or failed.
enum class SnapshotExporterError { exportCancelled = 0, exportFailed = 1 };

// "The operation couldn't be completed. (CorvaneCore.SnapshotExporterError error N.)"
std::string errorDescription(SnapshotExporterError error);
// None: the cases carry no message.
std::optional<std::string> errorFailureReason(SnapshotExporterError error);

// What an export job reports when it has no file: its own error, or the file error of writing or
// moving the result onto the destination.
using SnapshotExportFailure = std::variant<SnapshotExporterError, wren::FileError>;

} // namespace corvane
