/*
 * Forwards each call to the snapshot exporter it owns and changes only the completion, so that the
 * caller gets this adapter back.
 */
#include "CorvaneCore/composition/SnapshotExportJobExporter.h"

#include <utility>

namespace corvane {

SnapshotExportJobExporter::SnapshotExportJobExporter(std::unique_ptr<SnapshotExporter> exporter)
    : exporter_(std::move(exporter))
{
}

const std::string& SnapshotExportJobExporter::id() const { return exporter_->id(); }

float SnapshotExportJobExporter::progress() const { return exporter_->progress(); }

void SnapshotExportJobExporter::exportTo(const std::filesystem::path& destination, CompletionHandler completion)
{
    // The inner exporter passed to the callback is ignored in favour of this adapter; an empty
    // completion is accepted.
    exporter_->exportTo(destination, [this, completion = std::move(completion)](
                                         SnapshotExporter&, std::optional<SnapshotExportFailure> error) {
        if (completion) completion(*this, std::move(error));
    });
}

void SnapshotExportJobExporter::cancelExport() { exporter_->cancelExport(); }

} // namespace corvane
