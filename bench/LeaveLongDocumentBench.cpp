// Switching between two documents whose looks hold a movie of 100,000 effects (a package of about
// 100 MB), as a click in the browser does: the longest the GUI thread is held, from the choice
// until the other document is shown and a moment after, measured as the longest gap between the
// ticks of a 1 ms timer. Once with the left document unchanged, once with a change made to it
// just before. For comparison, write_ms is one whole save of such a document on the calling
// thread, which is what leaving used to hold the GUI thread for at every switch.
// Target: hold_changed_ms and hold_unchanged_ms well under write_ms, the hold being the showing of
// the chosen document, not the leaving of the other.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "bench/EditorBenchmarks.h"
#include "bench/EditorDocuments.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace {

using namespace corvane;
namespace fs = std::filesystem;

fs::path longDocument(const QTemporaryDir& folder, const char* name)
{
    const fs::path package = folder.filePath(name).toStdString();
    bench::writeLongDocument(package);
    return package;
}

// The longest gap between the ticks of a 1 ms timer from `start` until `until` holds, and 300 ms after.
double longestHold(const std::function<void()>& start, const std::function<bool()>& until)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0, doneAt = -1;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticks.start(1);
    start();
    while (doneAt < 0 || clock.elapsed() - doneAt < 300) {
        if (clock.elapsed() > 120000) throw std::runtime_error("the document was not shown");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (doneAt < 0 && until()) doneAt = clock.elapsed();
    }
    return double(std::max(longest, clock.elapsed() - last));
}

void BM_LeaveLongDocument(benchmark::State& state)
{
    QTemporaryDir folder;
    const fs::path packages[] = {longDocument(folder, "A.corvaneSnapshot"), longDocument(folder, "B.corvaneSnapshot")};
    std::shared_ptr<CorvaneDocument> documents[2];
    for (int index = 0; index < 2; ++index) {
        documents[index] = std::make_shared<CorvaneDocument>();
        documents[index]->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        if (!documents[index]->load(packages[index])) throw std::runtime_error("the package does not load");
    }
    QElapsedTimer writing;
    writing.start();
    if (!documents[0]->save(packages[0])) throw std::runtime_error("the package is not written");
    const double writeMs = double(writing.nsecsElapsed()) / 1e6;

    MainViewController view;
    view.resize(1200, 800);
    view.show();
    view.showDocument(documents[0], false);
    double unchanged = 0, changed = 0;
    int shown = 0;
    for (auto _ : state) {
        for (const bool change : {false, true}) {
            if (change) view.settingsObject.setTextFontSize(view.settingsObject.textFontSize() + 1);
            const auto next = documents[1 - shown];
            const double hold = longestHold([&] { view.showDocumentWhenRead(next); },
                                            [&] { return view.document() == next; });
            (change ? changed : unchanged) = std::max(change ? changed : unchanged, hold);
            shown = 1 - shown;
        }
        CorvaneDocument::waitForSaves();
    }
    state.counters["hold_unchanged_ms"] = unchanged;
    state.counters["hold_changed_ms"] = changed;
    state.counters["write_ms"] = writeMs;
}
BENCHMARK(BM_LeaveLongDocument)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return corvane::bench::runEditorBenchmarks(argc, argv); }
