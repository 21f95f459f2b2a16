/*
 * Builds the error text from the enum's numeric value, so exportCancelled reads "error 0" and
 * renumbering the cases changes it.
 */
#include "CorvaneCore/composition/SnapshotExporterError.h"

namespace corvane {

std::string errorDescription(SnapshotExporterError error)
{
    return "The operation couldn't be completed. (CorvaneCore.SnapshotExporterError error " +
           std::to_string(static_cast<int>(error)) + ".)";
}

std::optional<std::string> errorFailureReason(SnapshotExporterError) { return std::nullopt; }

} // namespace corvane
