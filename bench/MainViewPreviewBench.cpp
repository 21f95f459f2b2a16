// The main view's preview of a 1920x1080 screenshot document with the built-in default look:
// - one settings change as the panels make it (the content padding, alternating between two values
//   so that no render repeats the last): the change action stores the settings, records the undo
//   step, restarts the save timer and rebuilds the preview (target: at most 50 ms);
// - the preview rebuild alone, with the stored look.
// Run pinned, with --benchmark_repetitions=10.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "bench/BenchImages.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <stdexcept>

namespace {

using namespace corvane;

std::shared_ptr<CorvaneDocument> screenshotDocument()
{
    auto document = std::make_shared<CorvaneDocument>();
    // No thumbnail work competes with the preview.
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    (void)document->setContent(
        bench::makeScreenshot().scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    document->setSnapshotSettings(SnapshotSettings::makeBuiltInDefault());
    return document;
}

void requirePreview(const MainViewController& view)
{
    // The full still, not a scaled-down one.
    if (view.imageView->image().width() < 1920) throw std::runtime_error("no full-size preview");
}

void BM_PreviewAfterSettingsChange(benchmark::State& state)
{
    MainViewController view;
    view.setDocument(screenshotDocument());
    std::int64_t iteration = 0;
    for (auto _ : state) {
        view.settingsObject.setImageContentPadding(iteration++ % 2 == 0 ? 16 : 0);
        requirePreview(view);
    }
}

void BM_UpdatePreview(benchmark::State& state)
{
    MainViewController view;
    view.setDocument(screenshotDocument());
    for (auto _ : state) {
        view.updatePreview();
        requirePreview(view);
    }
}

BENCHMARK(BM_PreviewAfterSettingsChange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdatePreview)->Unit(benchmark::kMillisecond)->UseRealTime();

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
