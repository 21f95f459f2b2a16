// Whether a new video composition instruction draws as the installed one, for a movie of 100,000
// effects, as the compositor asks at each update of the preview and of a thumbnail:
// BM_DrawAlike compares the attributes as they are stored, field by field; BM_EncodedAlike writes
// both copies and compares the trees, the way it was told before.
#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"

#include <benchmark/benchmark.h>

namespace {

using namespace corvane;

constexpr int effectCount = 100000;

CorvaneVideoCompositionInstruction instructionOfEffects()
{
    MovieAttributes movie;
    for (int index = 0; index < effectCount; ++index) {
        EffectAttributes effect;
        effect.effectName = "zoom";
        effect.startTime = MediaTime{double(12 * index), effectCount};
        effect.duration = MediaTime{12, effectCount};
        effect.rectValues = {wren::Rect{{0.25, 0.25}, {0.5, 0.5}}};
        movie.effects.push_back(std::move(effect));
    }
    CorvaneVideoCompositionInstruction instruction;
    instruction.movieAttributes = std::move(movie);
    instruction.snapshotAttributes = SnapshotAttributes();
    return instruction;
}

void BM_DrawAlike(benchmark::State& state)
{
    const CorvaneVideoCompositionInstruction one = instructionOfEffects();
    const CorvaneVideoCompositionInstruction other = instructionOfEffects();
    for (auto _ : state) benchmark::DoNotOptimize(CorvaneVideoCompositionInstruction::drawAlike(one, other));
}
BENCHMARK(BM_DrawAlike)->Unit(benchmark::kMillisecond);

void BM_EncodedAlike(benchmark::State& state)
{
    const CorvaneVideoCompositionInstruction one = instructionOfEffects();
    const CorvaneVideoCompositionInstruction other = instructionOfEffects();
    for (auto _ : state) {
        const Encoded first = encodeValue(*one.movieAttributes);
        const Encoded second = encodeValue(*other.movieAttributes);
        benchmark::DoNotOptimize(first && second && *first == *second);
    }
}
BENCHMARK(BM_EncodedAlike)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
