// What the application's export road adds to the core's exporter: the same 10-second 1920x1080
// 30 fps recording (MovieExportInputs.h) exported to MP4 at 1080p, through the export manager as
// the editor runs it, and through SnapshotExporter alone, in the same run.
//
// Manager: ExportManager::exportDocument() on a movie document whose package holds the
// recording, with its look and movie settings, the chosen format, rate and size; the job runs on
// the global thread pool behind the manager's seam, its progress sheet is polled by the 1.0 s
// timer, and the outcome comes back to the GUI thread, whose event loop runs meanwhile. The time
// runs from exportDocument() to the completion.
//
// Alone: a SnapshotExporter made with exactly what the manager handed its factory (content,
// looks, format and size), exporting on the calling thread; the time runs from exportTo() to its
// completion.
//
// The figures: manager_s and exporter_s (wall time of one export; each iteration runs both, each
// first in turn), and overhead (the manager's time over the exporter's, minus 1). The manual time
// is the manager's.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/export/ExportManager.h"
#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/composition/SnapshotExportJobExporter.h"
#include "CorvaneCore/composition/SnapshotExporter.h"
#include "bench/MovieExportInputs.h"
#include "bench/QtBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

using namespace corvane;
using namespace corvane::bench::movie_export;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// What the manager handed its factory for the last job.
struct ExporterArguments {
    SnapshotContent content;
    SnapshotAttributes snapshot;
    AnimationAttributes animation;
    MovieAttributes movieAttributes;
    SnapshotFormat format = SnapshotFormat::mp4;
    wren::Size size;
};

// The recording as a document of the editor, in a package of its own.
std::shared_ptr<CorvaneDocument> recordingDocument(const fs::path& package)
{
    auto document = std::make_shared<CorvaneDocument>();
    document->setDocumentUrl(package);
    if (!document->setContent(inputs().content())) throw std::runtime_error("the recording cannot be a document");
    SnapshotSettings settings = document->snapshotSettings();
    settings.snapshotAttributes = look();
    settings.movieAttributes = movie();
    document->setSnapshotSettings(settings);
    if (!document->save(package)) throw std::runtime_error("the document cannot be saved");
    return document;
}

// One export through the manager, from exportDocument() to the completion on the GUI thread.
std::optional<double> exportThroughManager(ExportManager& manager, QWidget& window,
                                           const std::shared_ptr<CorvaneDocument>& document,
                                           const fs::path& destination)
{
    ExportInfos infos;
    infos.fileFormat = SnapshotFormat::mp4;
    infos.frameRate = kRate;
    infos.destinationUrl = destination;
    infos.size = ImageSize::hd1080();
    QEventLoop loop;
    bool succeeded = false;
    const auto start = Clock::now();
    const auto started =
        manager.exportDocument(&window, document, infos, [&](bool success, const fs::path&, std::optional<ExportFailure>) {
            succeeded = success;
            loop.quit();
        });
    if (!started) return std::nullopt;
    loop.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return succeeded ? std::optional(seconds) : std::nullopt;
}

// The same export by the core's exporter alone.
std::optional<double> exportAlone(const ExporterArguments& arguments, const fs::path& destination)
{
    SnapshotExporter job(arguments.content, arguments.snapshot, arguments.animation, arguments.movieAttributes,
                         arguments.format, arguments.size);
    std::promise<bool> done;
    auto finished = done.get_future();
    const auto start = Clock::now();
    job.exportTo(destination, [&done](SnapshotExporter&, std::optional<SnapshotExportFailure> error) {
        done.set_value(!error);
    });
    const bool succeeded = finished.get();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return succeeded ? std::optional(seconds) : std::nullopt;
}

void BM_ExportManagerBesideExporter(benchmark::State& state)
{
    const fs::path folder = inputs().folder.path().toStdString();
    const auto document = recordingDocument(folder / "Recording.corvaneSnapshot");
    std::optional<ExporterArguments> handed;
    const auto manager = std::make_shared<ExportManager>(
        [&handed](SnapshotContent content, SnapshotAttributes snapshot, AnimationAttributes animation,
                  MovieAttributes movieAttributes, SnapshotFormat format, wren::Size size) {
            handed = ExporterArguments{content, snapshot, animation, movieAttributes, format, size};
            return std::make_shared<SnapshotExportJobExporter>(std::make_unique<SnapshotExporter>(
                std::move(content), std::move(snapshot), animation, std::move(movieAttributes), format, size));
        });
    QWidget window;
    const fs::path throughManager = folder / "manager.mp4";
    const fs::path alone = folder / "exporter.mp4";
    // Once untimed: loads the face detector, fonts and codecs as an earlier export would have.
    if (!exportThroughManager(*manager, window, document, throughManager) || !handed) {
        state.SkipWithError("the export through the manager failed");
        return;
    }
    double managerTime = 0, exporterTime = 0;
    bool managerFirst = true;
    for (auto _ : state) {
        // Each goes first in turn, so that neither always meets the machine as the other left it.
        std::optional<double> managed, direct;
        if (managerFirst) managed = exportThroughManager(*manager, window, document, throughManager);
        direct = exportAlone(*handed, alone);
        if (!managerFirst) managed = exportThroughManager(*manager, window, document, throughManager);
        managerFirst = !managerFirst;
        if (!managed || !direct) {
            state.SkipWithError(managed ? "the exporter alone failed" : "the export through the manager failed");
            return;
        }
        state.SetIterationTime(*managed);
        managerTime += *managed;
        exporterTime += *direct;
    }
    const double n = double(state.iterations());
    state.counters["manager_s"] = managerTime / n;
    state.counters["exporter_s"] = exporterTime / n;
    state.counters["overhead"] = managerTime / exporterTime - 1;
}

BENCHMARK(BM_ExportManagerBesideExporter)->UseManualTime()->Iterations(4)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    // Widgets: the manager shows its progress sheets, on the offscreen platform here.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    return corvane::bench::runQtBenchmarks(argc, argv);
}
