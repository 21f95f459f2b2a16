// What starting costs, side by side in one run: `corv --version` against a program that links only
// what a still needs (QtGui and JavaScriptCore) and prints, and against the same program starting
// Qt before it prints, run in turn. Each row also counts the shared
// libraries that the dynamic loader maps at the start of corv, of the application and of the two
// yardsticks (the floor above and a bare Qt Widgets program), as `ldd` would list them.
#include "bench/BenchStatistics.h"
#include "bench/ProcessRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using corvane::bench::median;

// Seconds from spawn to exit of the program; negative when it failed.
double runSeconds(const std::vector<std::string>& arguments)
{
    const corvane::bench::ProcessRun result = corvane::bench::run(arguments);
    return result.status == 0 ? result.seconds : -1;
}

// The libraries the loader maps for the program before its first instruction.
int loadedLibraries(const std::string& program)
{
    FILE* pipe = popen(("LD_TRACE_LOADED_OBJECTS=1 '" + program + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return -1;
    int lines = 0;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe))
        if (c == '\n') ++lines;
    pclose(pipe);
    return lines;
}

void BM_CorvVersion(benchmark::State& state)
{
    const std::vector<std::string> corv{CORVANE_CORV_PROGRAM, "--version"};
    const std::vector<std::string> floor{CORVANE_STILLS_FLOOR_PROGRAM};
    const std::vector<std::string> startedFloor{CORVANE_STILLS_FLOOR_PROGRAM, "--start-gui"};
    // Each once before measuring, so that none pays for a cold file cache.
    runSeconds(corv);
    runSeconds(floor);
    runSeconds(startedFloor);
    std::vector<double> corvTimes, floorTimes, startedTimes;
    for (auto _ : state) {
        const double corvSeconds = runSeconds(corv);
        const double floorSeconds = runSeconds(floor);
        const double startedSeconds = runSeconds(startedFloor);
        if (corvSeconds < 0 || floorSeconds < 0 || startedSeconds < 0) {
            state.SkipWithError("a program failed");
            return;
        }
        state.SetIterationTime(corvSeconds);
        corvTimes.push_back(corvSeconds);
        floorTimes.push_back(floorSeconds);
        startedTimes.push_back(startedSeconds);
    }
    // Medians: a busy machine delays single runs by far more than the programs differ.
    const double corvMedian = median(corvTimes), floorMedian = median(floorTimes);
    const double startedMedian = median(startedTimes);
    state.counters["corv_ms"] = corvMedian * 1000;
    state.counters["floor_ms"] = floorMedian * 1000;
    state.counters["floor_started_ms"] = startedMedian * 1000;
    state.counters["ratio"] = corvMedian / floorMedian;
    state.counters["ratio_started"] = corvMedian / startedMedian;
    state.counters["libraries_corv"] = loadedLibraries(CORVANE_CORV_PROGRAM);
    state.counters["libraries_floor"] = loadedLibraries(CORVANE_STILLS_FLOOR_PROGRAM);
    state.counters["libraries_app"] = loadedLibraries(CORVANE_APP_PROGRAM);
    state.counters["libraries_bare_widgets"] = loadedLibraries(CORVANE_BARE_WIDGETS_PROGRAM);
}
BENCHMARK(BM_CorvVersion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
