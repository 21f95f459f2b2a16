// Reading a settings string into scripted settings (CRVSettings::fromString: the text cut into
// pairs, then every key looked up and read), as a script's StringValue or Update "Settings" has
// the GUI thread do it. Each text is as long as a script may pass (262,144 characters), of a
// make chosen to find the slow paths:
// - make 0, short pairs: "a=1;" over and over, the most pairs a text can hold, none of them a key;
// - make 1, key prefixes: "drawBackgroundx.y=1;" over and over, each key sharing a real key's beginning;
// - make 2, a long value: one real text key with the whole text as its value;
// - make 3, gradient stops: a gradient of as many stops as fit;
// - make 4, a run of marks: one key of alternating combining marks, out of canonical order (which took the
//   square of its length to normalize);
// - make 5, runs of 30 marks: keys of 30 such marks each, the longest runs still normalized.
// Target: under 100 ms each, and the time in proportion to the length (the /8 variants hold an
// eighth of the text: fraction 8).
#include "Corvane/scripting/CRVSettings.h"
#include "Corvane/scripting/ScriptTextLimits.h"
#include "bench/QtBenchmarks.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace corvane;

QString repeatedTo(qsizetype length, const QString& prefix, const QString& unit, const QString& suffix = {})
{
    QString text = prefix;
    while (text.size() + unit.size() + suffix.size() <= length) text += unit;
    return text + suffix;
}

QString markRun(qsizetype pairs)
{
    QString run;
    for (qsizetype i = 0; i < pairs; ++i) run += QStringLiteral(u"\u0301\u0316");
    return run;
}

QString settingsText(int make, qsizetype length)
{
    switch (make) {
    case 0: return repeatedTo(length, {}, QStringLiteral("a=1;"));
    case 1: return repeatedTo(length, {}, QStringLiteral("drawBackgroundx.y=1;"));
    case 2: return repeatedTo(length, QStringLiteral("textFontName="), QStringLiteral("x"));
    case 3:
        return repeatedTo(length, QStringLiteral("backgroundGradientSettings=axial,90,["),
                          QStringLiteral("(#FF0000FF,0.5),"), QStringLiteral("(#0000FFFF,1.0)]"));
    case 4: return QStringLiteral("x") + markRun((length - 3) / 2) + QStringLiteral("=1");
    default: return repeatedTo(length, {}, QStringLiteral("k") + markRun(15) + QStringLiteral("=1;"));
    }
}

void BM_ReadSettingsString(benchmark::State& state)
{
    const QString text = settingsText(int(state.range(0)), scriptTextLimits::settingsString / state.range(1));
    for (auto _ : state) {
        auto read = CRVSettings::fromString(text);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void readSettingsArguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"make", "fraction"});
    for (int make = 0; make < 6; ++make)
        for (const int fraction : {8, 1}) benchmark->Args({make, fraction});
}

BENCHMARK(BM_ReadSettingsString)->Apply(readSettingsArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    return corvane::bench::runQtBenchmarks(argc, argv);
}
