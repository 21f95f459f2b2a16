#pragma once

// What an export job of the application needs of the core's exporter. The application's export
// manager makes one per job through a factory: the movie module's (MovieModule.h), which puts a
// SnapshotExporter behind it, or a test's, which reports when and how it is told.

#include "CorvaneCore/composition/SnapshotExporterError.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"
#include "CorvaneCore/snapshot/SnapshotFormat.h"
#include "commons/geometry/Size.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

class ExportJobExporter {
public:
    // Called with the exporter and, unless the file is at the destination, why not. It may run on
    // any thread, and more than once for one export.
    using CompletionHandler = std::function<void(ExportJobExporter&, std::optional<SnapshotExportFailure>)>;

    virtual ~ExportJobExporter() = default;

    // Unique per exporter.
    virtual const std::string& id() const = 0;
    // From 0 to 1; 0 when nothing can be measured. Read from the GUI thread while the export runs.
    virtual float progress() const = 0;
    // Renders and writes the file; runs on the calling (background) thread. The file replaces the
    // destination in one step, so that a failed or cancelled export leaves the old file whole.
    virtual void exportTo(const std::filesystem::path& destination, CompletionHandler completion) = 0;
    // Makes a running export end with SnapshotExporterError::exportCancelled.
    virtual void cancelExport() = 0;
};

// Makes the exporter of one job: the content, its looks, the format and the pixel size (0 x 0 for
// the composition's own size). None when no exporter can be made.
using ExportJobExporterFactory = std::function<std::shared_ptr<ExportJobExporter>(
    SnapshotContent content, SnapshotAttributes snapshotAttributes, AnimationAttributes animationAttributes,
    MovieAttributes movieAttributes, SnapshotFormat format, wren::Size size)>;

} // namespace corvane
