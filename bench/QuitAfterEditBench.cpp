// The program's end, as SIGTERM or a script's Quit ends it: the application's own end
// (AppDelegate::applicationWillTerminate: the changes written and waited for, the main window let
// go), timed from the call until it returns.
// - Soon after an edit of a document whose look holds a movie of 100,000 effects (a package of
//   about 100 MB). Before it the document is written into the documents folder, shown by the main
//   window as at start, and edited (its text one point larger), its save not yet due.
// - With three looks too large to save, never tried by a Save: each took the two pictures of two
//   other documents (PNGs of about 120 MB, of noise), read from their packages, which together
//   pass the largest settings file; a fourth document's change is quick to write.
// The end runs once per process, as the program's does: run the program once per benchmark
// (--benchmark_filter), several times for a median, pinned as the figures are to be taken.
#include "Corvane/app/AppDelegate.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/services/AppFolders.h"
#include "bench/EditorBenchmarks.h"
#include "bench/EditorDocuments.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using namespace corvane;
namespace fs = std::filesystem;

constexpr int effectCount = 100000;

// Runs the event loop until `done`, for three minutes at most: the document is read for a minute
// on two busy cores.
void waitUntil(const std::function<bool()>& done, const char* what)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 180000) throw std::runtime_error(what);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void BM_QuitAfterEditOfLongDocument(benchmark::State& state)
{
    static bool ended = false;
    if (ended) return state.SkipWithError("the program ends once per process");
    const auto folder = AppFolders::documentsDirectoryUrl();
    if (!folder) throw std::runtime_error("no documents folder");
    bench::writeLongDocument(*folder / "Long.corvaneSnapshot", effectCount);

    AppDelegate delegate;
    delegate.showMainWindow();
    MainViewController& editor = *delegate.mainWindowController()->mainViewController();
    waitUntil([&] { return editor.document() && editor.settingsObject.movieEffects().size() == effectCount; },
              "the document is not shown");
    for (auto _ : state) {
        editor.settingsObject.setTextFontSize(editor.settingsObject.textFontSize() + 1);
        if (!editor.document()->hasUnsavedChanges()) throw std::runtime_error("the edit is not the document's");
        QElapsedTimer clock;
        clock.start();
        delegate.applicationWillTerminate();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        ended = true;
    }
    // What the end wrote: it is read back whole.
    CorvaneDocument written;
    written.setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    if (!written.load(*folder / "Long.corvaneSnapshot") || !written.snapshotSettings().movieAttributes ||
        written.snapshotSettings().movieAttributes->effects.size() != effectCount)
        throw std::runtime_error("the package does not hold every effect");
}
BENCHMARK(BM_QuitAfterEditOfLongDocument)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Opaque noise of `side` × `side` pixels: its PNG takes three bytes a pixel.
QImage noisePicture(int side, unsigned seed)
{
    QImage noise(side, side, QImage::Format_RGB32);
    std::minstd_rand random(seed);
    for (int row = 0; row < side; ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(noise.scanLine(row));
        for (int column = 0; column < side; ++column) pixels[column] = random();
    }
    return noise;
}

void writePackage(const fs::path& package, const std::optional<QImage>& logo)
{
    CorvaneDocument document;
    document.setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    (void)document.setContent(defaultCodeSample);
    SnapshotSettings look = CorvaneDocument::defaultSnapshotSettings();
    if (logo) look.logoAttibutes = LogoAttributes{.logo = Image(*logo)};
    document.setSnapshotSettings(look);
    if (!document.save(package)) throw std::runtime_error("the package is not written");
}

std::shared_ptr<CorvaneDocument> listed(const MainViewController& editor, const fs::path& package)
{
    const auto& documents = editor.documentsManager()->documents();
    const auto found = std::ranges::find_if(documents, [&](const auto& document) {
        return document->documentUrl() && fs::equivalent(*document->documentUrl(), package);
    });
    if (found == documents.end()) throw std::runtime_error("a package is not listed");
    return *found;
}

void BM_QuitWithThreeLooksTooLargeToSave(benchmark::State& state)
{
    static bool ended = false;
    if (ended) return state.SkipWithError("the program ends once per process");
    const auto folder = AppFolders::documentsDirectoryUrl();
    if (!folder) throw std::runtime_error("no documents folder");
    constexpr int side = 6400; // 123 MB of PNG
    writePackage(*folder / "Logo.corvaneSnapshot", noisePicture(side, 1));
    writePackage(*folder / "Background.corvaneSnapshot", noisePicture(side, 2));
    for (const char* name : {"Large 1", "Large 2", "Large 3", "Small"})
        writePackage(*folder / (std::string(name) + ".corvaneSnapshot"), std::nullopt);

    AppDelegate delegate;
    delegate.showMainWindow();
    MainViewController& editor = *delegate.mainWindowController()->mainViewController();
    waitUntil([&] { return editor.documentsManager() && editor.documentsManager()->documents().size() == 6; },
              "the documents are not listed");
    const SnapshotSettings logoLook = listed(editor, *folder / "Logo.corvaneSnapshot")->snapshotSettings();
    const SnapshotSettings backgroundLook = listed(editor, *folder / "Background.corvaneSnapshot")->snapshotSettings();
    std::vector<std::shared_ptr<CorvaneDocument>> large;
    for (const char* name : {"Large 1", "Large 2", "Large 3"}) {
        large.push_back(listed(editor, *folder / (std::string(name) + ".corvaneSnapshot")));
        SnapshotSettings look = large.back()->snapshotSettings();
        look.logoAttibutes = logoLook.logoAttibutes;
        look.snapshotAttributes->backgroundAttributes.imageAttributes.image = backgroundLook.logoAttibutes->logo;
        large.back()->setSnapshotSettings(std::move(look));
    }
    const auto small = listed(editor, *folder / "Small.corvaneSnapshot");
    SnapshotSettings smaller = small->snapshotSettings();
    smaller.name = "font size changed";
    small->setSnapshotSettings(std::move(smaller));
    for (auto _ : state) {
        for (const auto& document : large)
            if (!document->hasUnsavedChanges()) throw std::runtime_error("a large look was saved before the end");
        QElapsedTimer clock;
        clock.start();
        delegate.applicationWillTerminate();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        ended = true;
    }
    if (small->reloadSnapshotSettings().name != "font size changed")
        throw std::runtime_error("the change quick to write is not on disk");
    for (const auto& document : large)
        if (!document->hasUnsavedChanges()) throw std::runtime_error("a look too large to save was written");
}
BENCHMARK(BM_QuitWithThreeLooksTooLargeToSave)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return corvane::bench::runEditorBenchmarks(argc, argv); }
