#pragma once

// The entry of a benchmark program that drives the editor: widgets on the offscreen platform, no
// sound server, and settings and documents of its own, so that the user's stay out of it.

#include "bench/QtBenchmarks.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace corvane::bench {

inline int runEditorBenchmarks(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("PULSE_SERVER", "unix:/nonexistent", 1);
    const QTemporaryDir homes;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        setenv(name, homes.filePath(name).toUtf8().constData(), 1);
    QApplication app(argc, argv);
    return runQtBenchmarks(argc, argv);
}

} // namespace corvane::bench
