// The settings sidebar on a 1920x1080 screenshot document with the built-in default look:
// - one step of the image panel's padding slider, from the user's input to the preview shown and
//   repainted (argument 1; target: under 16 ms, and at most 2 ms above the settings loop alone,
//   BM_SettingsChangeThroughTheLoop, in the same run); argument 0 stops at the preview shown, to
//   tell the rows' own cost from the repaint's;
// - a document switch with every pane bound again (target: under 20 ms);
// - opening the sidebar the first time: its panels made, bound and laid out (target: under 50 ms).
// The preview is waited for until it is shown, as the editor renders it away from the GUI thread.
// Run pinned, with --benchmark_repetitions=10.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/panels/ImageSettingsView.h"
#include "Corvane/panels/RightSettingsViewController.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "bench/EditorDocuments.h"
#include "bench/QtBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <stdexcept>

namespace {

using namespace corvane;
using bench::requirePreview;
using bench::screenshotDocument;

// The editor beside the real sidebar, both shown, as in the main window.
struct Editor {
    RightSettingsViewController sidebar;
    MovieTracksViewController tracks;
    MainViewController view;
    Editor()
    {
        view.resize(1000, 700);
        view.show();
        sidebar.resize(272, 900);
        sidebar.show();
        view.snapshotSettingsViewController = sidebar.snapshotSettingsViewController();
        view.movieTracksViewController = &tracks;
        view.connectSnapshotSettingsViewController();
    }
    ImageSettingsView& imagePanel()
    {
        auto* panel = qobject_cast<ImageSettingsView*>(sidebar.snapshotSettingsViewController()->imageSettingsPane->view);
        if (!panel) throw std::runtime_error("no image panel");
        return *panel;
    }
};

void BM_SettingsChangeThroughTheLoop(benchmark::State& state)
{
    Editor editor;
    editor.view.showDocument(screenshotDocument(), false);
    std::int64_t iteration = 0;
    for (auto _ : state) {
        editor.view.settingsObject.setImageContentPadding(iteration++ % 2 == 0 ? 16 : 0);
        requirePreview(editor.view);
    }
}

void BM_ImagePanelSliderStep(benchmark::State& state)
{
    Editor editor;
    const auto document = screenshotDocument();
    editor.view.showDocument(document, false);
    ValueSlider& slider = *editor.imagePanel().paddingSliderView->slider;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        // A step of the slider as the keyboard or a drag makes it.
        slider.QSlider::setValue(iteration++ % 2 == 0 ? 533 : 0);
        requirePreview(editor.view);
        if (state.range(0)) editor.view.imageView->repaint();
    }
    if (document->undoManager().count() == 0) throw std::runtime_error("no undo step");
}

void BM_DocumentSwitchRebindsEveryPane(benchmark::State& state)
{
    Editor editor;
    const std::shared_ptr<CorvaneDocument> documents[] = {screenshotDocument(), screenshotDocument()};
    SnapshotSettingsViewController& panes = *editor.sidebar.snapshotSettingsViewController();
    std::size_t next = 0;
    for (auto _ : state) {
        editor.view.settingsObject.document = documents[next];
        editor.view.settingsObject.update(documents[next]->snapshotSettings());
        panes.reloadPanes();
        QCoreApplication::processEvents();
        next = 1 - next;
    }
}

void BM_FirstOpeningOfTheSidebar(benchmark::State& state)
{
    MainViewController view;
    view.showDocument(screenshotDocument(), false);
    requirePreview(view);
    for (auto _ : state) {
        RightSettingsViewController sidebar;
        view.snapshotSettingsViewController = sidebar.snapshotSettingsViewController();
        view.connectSnapshotSettingsViewController();
        sidebar.resize(272, 900);
        sidebar.show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        view.snapshotSettingsViewController = nullptr;
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SettingsChangeThroughTheLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImagePanelSliderStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DocumentSwitchRebindsEveryPane)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstOpeningOfTheSidebar)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv); // widgets: the shared entry's application draws only
    return corvane::bench::runQtBenchmarks(argc, argv);
}
