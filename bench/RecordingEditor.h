#pragma once

// What the benchmarks that open the export benchmarks' recording in the editor share: its package
// written as a new recording's, and a main that runs them offscreen without a sound server.

#include "Corvane/documents/CorvaneDocument.h"
#include "bench/MovieExportInputs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace corvane::bench {

// The recording's package in the folder, with the look a new recording gets.
inline std::filesystem::path recordingPackage(const QTemporaryDir& folder, const char* name)
{
    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    const std::filesystem::path url = folder.filePath(name).toStdString();
    document->setDocumentUrl(url);
    document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
    if (!document->setContent(movie_export::inputs().content())) throw std::runtime_error("no recording");
    if (!document->save(url)) throw std::runtime_error("cannot write the package");
    CorvaneDocument::waitForSaves();
    return url;
}

// Offscreen, and without sound: the player's sound is not what is measured.
inline int runEditorBenchmarks(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("PULSE_SERVER", "unix:/nonexistent", 1);
    QApplication app(argc, argv);
    movie_export::inputs();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace corvane::bench
