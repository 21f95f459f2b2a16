// Text against the canvas limit, with the application's built-in default look:
// - the size check of a 200 MB text (2.6 million lines of 80 characters), which it refuses: the
//   time of one pass over the text (target: well under a second), and the memory it takes beyond
//   the text (target: none);
// - the editor's still preview of a text just under the limit, as it renders on the pool: its
//   time, and its peak memory against the bytes of the finished canvas (target: a small multiple,
//   not many times more).
// The preview takes gigabytes: run it alone, with --benchmark_filter=Preview.
#include "Corvane/main-view/StillPreviewRendering.h"
#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "bench/QtBenchmarks.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <stdexcept>

namespace {

using namespace corvane;

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const SnapshotAttributes& defaultLook()
{
    static const SnapshotAttributes look = *SnapshotSettings::makeBuiltInDefault().snapshotAttributes;
    return look;
}

QString codeLines(qsizetype count)
{
    return QStringLiteral("int value = compute(alpha, beta) + 42; // a line of code of some eighty characters\n")
        .repeated(count);
}

void BM_SizeCheckOfA200MBText(benchmark::State& state)
{
    const QString text = codeLines(200 * 1024 * 1024 / 82);
    const double before = peakResidentMegabytes();
    for (auto _ : state) {
        auto checked = SnapshotFactory::checkCodeSize(text, defaultLook());
        if (checked) throw std::runtime_error("a 200 MB text was not refused");
        benchmark::DoNotOptimize(checked);
    }
    state.counters["extraMB"] = peakResidentMegabytes() - before;
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// The most lines of code whose snapshot the check takes.
qsizetype linesJustUnderTheLimit()
{
    qsizetype fits = 1, refused = 1 << 20;
    while (refused - fits > 1) {
        const qsizetype middle = (fits + refused) / 2;
        (SnapshotFactory::checkCodeSize(codeLines(middle), defaultLook()) ? fits : refused) = middle;
    }
    return fits;
}

void BM_PreviewJustUnderTheLimit(benchmark::State& state)
{
    const QString text = codeLines(linesJustUnderTheLimit());
    double canvasMegabytes = 0;
    for (auto _ : state) {
        auto preview = renderStillPreview(defaultLook(), AnimationAttributes(), text);
        if (!preview) throw std::runtime_error("no preview: " + errorDescription(preview.error()));
        canvasMegabytes = static_cast<double>(preview->sizeInBytes()) / (1024.0 * 1024.0);
        state.counters["canvasMpx"] = preview->width() * double(preview->height()) / 1e6;
    }
    state.counters["canvasMB"] = canvasMegabytes;
    state.counters["peakMB"] = peakResidentMegabytes();
    state.counters["peakPerCanvas"] = peakResidentMegabytes() / canvasMegabytes;
}

BENCHMARK(BM_SizeCheckOfA200MBText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewJustUnderTheLimit)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    return corvane::bench::runQtBenchmarks(argc, argv);
}
