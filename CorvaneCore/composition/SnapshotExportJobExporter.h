/*
 * Declares an adapter that lets a SnapshotExporter be driven through the ExportJobExporter
 * interface.
 */
#pragma once

#include "CorvaneCore/composition/ExportJobExporter.h"
#include "CorvaneCore/composition/SnapshotExporter.h"

#include <memory>

namespace corvane {

// The core's exporter as the application's export jobs see it.
class SnapshotExportJobExporter final : public ExportJobExporter {
public:
    explicit SnapshotExportJobExporter(std::unique_ptr<SnapshotExporter> exporter);

    const std::string& id() const override;
    float progress() const override;
    void exportTo(const std::filesystem::path& destination, CompletionHandler completion) override;
    void cancelExport() override;

private:
    // Must not be null: the methods call through it without a check.
    std::unique_ptr<SnapshotExporter> exporter_;
};

} // namespace corvane
