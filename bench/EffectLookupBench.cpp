// The timed effects of one frame, looked up in a movie of 100,000 effects (a 2 s zoom every 2 s),
// as the compositor does for every frame it draws: BM_FrameEffectsScanned looks at every effect,
// BM_FrameEffectsIndexed asks the effects' time index; BM_SortEffectTimes is the index's making,
// done once for each instruction on the first frame's render thread. The effects are made by a
// maker that makes none, so that only the lookup is measured.
#include "CorvaneCore/composition/EffectTimeIndex.h"
#include "CorvaneCore/composition/TimedEffectChain.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "tests/platform/GraphicsTestSupport.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace corvane;

constexpr int effectCount = 100000;

MovieAttributes movieOfEffects()
{
    MovieAttributes movie;
    for (int index = 0; index < effectCount; ++index) {
        EffectAttributes effect;
        effect.effectName = "zoom";
        effect.startTime = MediaTime{double(2 * index), 1};
        effect.duration = MediaTime{2, 1};
        movie.effects.push_back(std::move(effect));
    }
    return movie;
}

const TimedEffectMaker makesNone = [](const EffectAttributes&, const MediaSize&, std::shared_ptr<const Metadata>) {
    return std::unique_ptr<EffectProtocol>();
};

void lookUpFrames(benchmark::State& state, const EffectTimeIndex* index)
{
    const MovieAttributes movie = movieOfEffects();
    const GraphicsImage image = solidImage(PixelRect{0, 0, 16, 16}, kRed);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int64_t> frames(0, 2 * effectCount * 60 - 1);
    for (auto _ : state) {
        const EffectFrame frame{RationalTime(frames(random), 60), {16, 16}, {0, 0, 16, 16}, {0, 0, 16, 16}};
        benchmark::DoNotOptimize(applyEffects(image, frame, movie, nullptr, makesNone, index));
    }
}

void BM_FrameEffectsScanned(benchmark::State& state) { lookUpFrames(state, nullptr); }
BENCHMARK(BM_FrameEffectsScanned)->Unit(benchmark::kMicrosecond);

void BM_FrameEffectsIndexed(benchmark::State& state)
{
    const EffectTimeIndex index(movieOfEffects().effects);
    lookUpFrames(state, &index);
}
BENCHMARK(BM_FrameEffectsIndexed)->Unit(benchmark::kMicrosecond);

void BM_SortEffectTimes(benchmark::State& state)
{
    const MovieAttributes movie = movieOfEffects();
    for (auto _ : state) benchmark::DoNotOptimize(EffectTimeIndex(movie.effects));
}
BENCHMARK(BM_SortEffectTimes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
