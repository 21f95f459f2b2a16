// The mend of a read document's segment times (mendSegmentTimes), on a movie of 100,000 effects:
// BM_MendTimesInOrder as the program stores them, where nothing is touched; BM_MendTimesCrowdedRow
// where half of them are reversed over a row whose gaps are all too short for them, so that each
// one put in order must pass every gap to find a free place. Each run mends a fresh copy; the
// copy is made outside the timing.
#include "Corvane/documents/LoadedSettings.h"

#include <benchmark/benchmark.h>

namespace {

using namespace corvane;

constexpr int effectCount = 100000;

EffectAttributes zoom(double start, double duration)
{
    EffectAttributes effect;
    effect.effectName = "zoom";
    effect.startTime = MediaTime{start, 600};
    effect.duration = MediaTime{duration, 600};
    effect.rectValues = {{0.25, 0.25, 0.5, 0.5}};
    return effect;
}

// A 1 s zoom every 1.5 s, on the clock of a trim that starts at 10 s; in the crowded row every
// other one is a 2 s zoom stored reversed, ending at 0.5 s.
SnapshotSettings movie(bool crowded)
{
    SnapshotSettings settings;
    MovieAttributes attributes;
    attributes.startTime = MediaTime{6000, 600};
    std::vector<EffectAttributes> effects;
    for (int index = 0; index < effectCount; ++index) {
        if (crowded && index % 2 == 1) effects.push_back(zoom(300 + 1200, -1200));
        else effects.push_back(zoom(900.0 * index - 6000, 600));
    }
    attributes.effects = std::move(effects);
    settings.movieAttributes = std::move(attributes);
    return settings;
}

void mend(benchmark::State& state, bool crowded)
{
    const SnapshotSettings stored = movie(crowded);
    int mended = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SnapshotSettings settings = stored;
        settings.movieAttributes->effects.edit(); // a list of its own, as a read makes
        state.ResumeTiming();
        mended = mendSegmentTimes(settings).mendedTimes;
    }
    state.counters["mended"] = mended;
}

void BM_MendTimesInOrder(benchmark::State& state) { mend(state, false); }
BENCHMARK(BM_MendTimesInOrder)->Unit(benchmark::kMillisecond);

void BM_MendTimesCrowdedRow(benchmark::State& state) { mend(state, true); }
BENCHMARK(BM_MendTimesCrowdedRow)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
