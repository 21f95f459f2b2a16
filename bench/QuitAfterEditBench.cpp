// The program's end soon after an edit of a document whose look holds a movie of 100,000 effects
// (a package of about 100 MB), as SIGTERM or a script's Quit ends it: the application's own end
// (AppDelegate::applicationWillTerminate: the change written and waited for, the main window let
// go), timed from the call until it returns. Before it the document is written into the documents
// folder, shown by the main window as at start, and edited (its text one point larger), its save
// not yet due. The end runs once per process, as the program's does: run the program several
// times for a median, pinned as the figures are to be taken.
#include "Corvane/app/AppDelegate.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/services/AppFolders.h"
#include "bench/EditorBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <filesystem>
#include <stdexcept>

namespace {

using namespace corvane;
namespace fs = std::filesystem;

constexpr int effectCount = 100000;

void writeLongDocument(const fs::path& package)
{
    CorvaneDocument document;
    document.setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    (void)document.setContent(defaultCodeSample);
    SnapshotSettings look = CorvaneDocument::defaultSnapshotSettings();
    look.movieAttributes = MovieAttributes();
    for (int index = 0; index < effectCount; ++index) {
        EffectAttributes effect;
        effect.effectName = "zoom";
        effect.startTime = {double(index) * 12, 100000};
        effect.duration = {12, 100000};
        effect.rectValues = {wren::Rect{0.25, 0.25, 0.5, 0.5}};
        look.movieAttributes->effects.push_back(effect);
    }
    document.setSnapshotSettings(look);
    if (!document.save(package)) throw std::runtime_error("the package is not written");
}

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
    writeLongDocument(*folder / "Long.corvaneSnapshot");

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

} // namespace

int main(int argc, char** argv) { return corvane::bench::runEditorBenchmarks(argc, argv); }
