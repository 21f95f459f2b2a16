/*
 * Forwards the ExportJobExporter calls to a SnapshotExporter that it owns, and reports the end of
 * the export as its own.
 */
#pragma once

#include "Corvane/export/ExportJobExporter.h"
#include "CorvaneCore/composition/SnapshotExporter.h"

#include <memory>

namespace corvane::testing {

// The core's exporter behind the manager's seam, with the builder services the test gives.
class CoreExportJobExporter final : public ExportJobExporter {
public:
    explicit CoreExportJobExporter(std::unique_ptr<SnapshotExporter> exporter) : exporter_(std::move(exporter)) {}

    const std::string& id() const override { return exporter_->id(); }
    float progress() const override { return exporter_->progress(); }
    void exportTo(const std::filesystem::path& destination, CompletionHandler completion) override
    {
        // The core's callback names the inner exporter, so it is swapped for this object before
        // the caller hears of it. The lambda holds a bare this, which must still be alive when the
        // export ends.
        exporter_->exportTo(destination, [this, completion](SnapshotExporter&, std::optional<SnapshotExportFailure> error) {
            completion(*this, std::move(error));
        });
    }
    void cancelExport() override { exporter_->cancelExport(); }

private:
    std::unique_ptr<SnapshotExporter> exporter_;
};

} // namespace corvane::testing
