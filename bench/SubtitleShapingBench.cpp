// The text shaping one subtitle of the longest text a subtitle holds (16,384 characters) costs:
// the title its timeline segment draws at each paint (elided to the segment, on the GUI thread,
// on opening and while the playhead moves on Play), and the text image the movie's subtitles
// layer lays out for each frame that shows it (on the player's frame worker). A text of megabytes
// froze the window for seconds on opening and on Play; the cut text must stay far below 100 ms.
// Each runs once per iteration on a text it has not shaped before (Qt caches shaped words).
// Counters: the median and largest time of one shaping, in milliseconds.
#include "Corvane/settings/SubtitleTextLimit.h"
#include "CorvaneCore/imaging/UserInterfaceFont.h"
#include "bench/BenchStatistics.h"
#include "bench/QtBenchmarks.h"
#include "platform/graphics/AttributedText.h"
#include "platform/graphics/GraphicsImage.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFontMetrics>

#include <algorithm>
#include <vector>

namespace {

using corvane::bench::median;

// Words of varied letters, a new mix for each call, so that no shaping is cached.
QString subtitleText(int variant)
{
    QString text;
    text.reserve(corvane::maximumSubtitleTextLength);
    for (qsizetype at = 0; text.size() < corvane::maximumSubtitleTextLength; ++at)
        text += (at % 7 == 6) ? QChar(' ') : QChar(u'a' + char16_t((at * 31 + variant) % 26));
    return text.left(corvane::maximumSubtitleTextLength);
}

template <class Shape>
void measure(benchmark::State& state, Shape shape)
{
    std::vector<double> times;
    int variant = 0;
    for (auto _ : state) {
        const QString text = subtitleText(variant++);
        QElapsedTimer since;
        since.start();
        shape(text);
        const double ms = double(since.nsecsElapsed()) / 1e6;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["median_ms"] = median(times);
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
}

void BM_SegmentTitle(benchmark::State& state)
{
    const QFontMetrics metrics{QFont()};
    measure(state, [&](const QString& text) {
        benchmark::DoNotOptimize(metrics.elidedText(text, Qt::ElideRight, 200));
    });
}
BENCHMARK(BM_SegmentTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SubtitleFrameText(benchmark::State& state)
{
    QFont font(corvane::userInterfaceFontFamily());
    font.setPixelSize(16);
    measure(state, [&](const QString& text) {
        const corvane::AttributedText attributed{text, font, {0, 0, 0, 1}, {}, Qt::AlignHCenter};
        benchmark::DoNotOptimize(corvane::GraphicsImage::attributedText(attributed));
        benchmark::DoNotOptimize(corvane::layOutUnwrapped(attributed));
    });
}
BENCHMARK(BM_SubtitleFrameText)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    return corvane::bench::runQtBenchmarks(argc, argv);
}
