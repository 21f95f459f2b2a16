#pragma once

// The entry of a benchmark program that draws: fonts and images need a Qt application, which runs
// on the offscreen platform, so no display is needed.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

namespace corvane::bench {

inline int runQtBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Starts the application before anything else runs.
struct OffscreenApplication {
    OffscreenApplication(int& argc, char** argv)
        : app((setenv("QT_QPA_PLATFORM", "offscreen", 1), argc), argv)
    {
    }
    QGuiApplication app;
};

} // namespace corvane::bench
