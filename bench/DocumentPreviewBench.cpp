// A 1920x1080 screenshot document with the built-in default look, after one change of its settings
// (the content padding, alternating between two values so that no render repeats the last):
// - the preview: the still that the main view shows, from a snapshot builder in the png format
//   (target: at most 50 ms);
// - the thumbnail: the same still fitted into 200x200 and encoded as PNG, as the document's
//   thumbnail update makes it (target: at most 1.25 times the preview, in the same run);
// - for comparison, the same thumbnail fitted by the renderer itself (a final size in the
//   attributes), which averages the full still down and then resamples it through its transform.
// Run pinned, with --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true.
#include "Corvane/documents/DocumentRendering.h"
#include "CorvaneCore/imaging/PngData.h"
#include "CorvaneCore/snapshot/SnapshotBuilder.h"
#include "bench/BenchImages.h"
#include "bench/QtBenchmarks.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

using namespace corvane;

const QImage& screenshot()
{
    static const QImage image = bench::makeScreenshot().scaled(1920, 1080, Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation);
    return image;
}

// The document's settings after the change of one iteration.
SnapshotSettings changedSettings(std::int64_t iteration)
{
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    settings.snapshotAttributes->imageAttributes.padding = Padding(iteration % 2 == 0 ? 0 : 16);
    return settings;
}

void BM_PreviewRebuild(benchmark::State& state)
{
    std::int64_t iteration = 0;
    for (auto _ : state) {
        const SnapshotSettings settings = changedSettings(iteration++);
        SnapshotBuilder builder(settings.effectiveSnapshotAttributes(),
                                settings.animationAttributes.value_or(AnimationAttributes()),
                                settings.movieAttributes.value_or(MovieAttributes()), SnapshotFormat::png);
        auto preview = builder.snapshot(screenshot());
        if (!preview || !std::holds_alternative<QImage>(*preview)) throw std::runtime_error("no preview");
        benchmark::DoNotOptimize(preview);
    }
}

void BM_Thumbnail(benchmark::State& state)
{
    std::int64_t iteration = 0;
    for (auto _ : state) {
        auto png = imagePngDataThumbnail(changedSettings(iteration++), screenshot());
        if (!png) throw std::runtime_error("no thumbnail");
        benchmark::DoNotOptimize(png);
    }
}

void BM_ThumbnailFittedByRenderer(benchmark::State& state)
{
    std::int64_t iteration = 0;
    for (auto _ : state) {
        auto attributes = changedSettings(iteration++).effectiveSnapshotAttributes();
        attributes.finalSize = {200, 200};
        SnapshotBuilder builder(attributes, AnimationAttributes(), MovieAttributes(), SnapshotFormat::png);
        auto still = builder.snapshot(screenshot());
        if (!still || !std::holds_alternative<QImage>(*still)) throw std::runtime_error("no thumbnail");
        auto png = pngData(std::get<QImage>(*still));
        if (!png) throw std::runtime_error("no thumbnail");
        benchmark::DoNotOptimize(png);
    }
}

BENCHMARK(BM_PreviewRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ThumbnailFittedByRenderer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    screenshot();
    return corvane::bench::runQtBenchmarks(argc, argv);
}
