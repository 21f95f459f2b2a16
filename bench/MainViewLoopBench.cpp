// The editor's settings loop on a 1920x1080 screenshot document with the built-in default look:
// - one settings change through the whole loop (the undo step, the stored settings, the save
//   timer restarted, the panes and tracks of the neighbours and the preview rebuilt), the content
//   padding alternating between two values so that no render repeats the last (target: at most
//   50 ms, and at most 10% above the preview alone);
// - the preview rebuild alone, with the stored look, in the same run;
// - a switch between two such documents, the one left written to its package.
// The preview is waited for until it is shown, as the editor renders it away from the GUI thread.
// Run pinned, with --benchmark_repetitions=10.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "bench/EditorDocuments.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

using namespace corvane;
using bench::requirePreview;
using bench::screenshotDocument;

// The editor with a sidebar and a timeline that do nothing, so that their refreshes are called.
struct Editor {
    SnapshotSettingsViewController panes;
    MovieTracksViewController tracks;
    MainViewController view;
    Editor()
    {
        view.snapshotSettingsViewController = &panes;
        view.movieTracksViewController = &tracks;
    }
};

void BM_SettingsChangeThroughTheLoop(benchmark::State& state)
{
    Editor editor;
    const auto document = screenshotDocument();
    editor.view.showDocument(document, false);
    std::int64_t iteration = 0;
    for (auto _ : state) {
        editor.view.settingsObject.setImageContentPadding(iteration++ % 2 == 0 ? 16 : 0);
        requirePreview(editor.view);
        if (!editor.view.saveTimer().isActive()) throw std::runtime_error("the save was not scheduled");
    }
    if (document->undoManager().count() == 0) throw std::runtime_error("no undo step");
}

void BM_PreviewAlone(benchmark::State& state)
{
    Editor editor;
    editor.view.showDocument(screenshotDocument(), false);
    for (auto _ : state) {
        editor.view.updatePreview();
        requirePreview(editor.view);
    }
}

void BM_SwitchBetweenTwoDocuments(benchmark::State& state)
{
    QTemporaryDir folder;
    const std::filesystem::path root = folder.path().toStdString();
    Editor editor;
    const std::shared_ptr<CorvaneDocument> documents[] = {screenshotDocument(root / "a.corvaneSnapshot"),
                                                          screenshotDocument(root / "b.corvaneSnapshot")};
    editor.view.showDocument(documents[0], false);
    std::size_t next = 1;
    for (auto _ : state) {
        editor.view.showDocument(documents[next], true);
        requirePreview(editor.view);
        next = 1 - next;
    }
    CorvaneDocument::waitForSaves();
}

BENCHMARK(BM_SettingsChangeThroughTheLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SwitchBetweenTwoDocuments)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
