// Opening a recording's document in the editor to its first frame shown, as the program does: the
// package read from disk (CorvaneDocument::load), the main view's showDocument (the movie module
// opened on first use, the recording composed and laid out by the movie compositor, the player's
// item replaced), and the player's engine drawing the first frame on its worker, until the player
// shows it. The recording is the export benchmarks' (10 s of 1920x1080 at 30 fps with a tone,
// the camera in its bubble and the recorded input; see MovieExportInputs.h), with the look a new
// recording gets. Two packages of it are opened in turn, each read again every time.
// Counters: the first open of the process (cold: the movie module, FFmpeg and the compositor's
// first use) apart, then the median and largest of the others, and their parts: the load, the
// showDocument call (the GUI thread held), and the wait for the frame after it.
// Target: under 200 ms.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "Corvane/timeline/WFAVPlayer.h"
#include "bench/BenchStatistics.h"
#include "bench/MovieExportInputs.h"
#include "bench/RecordingEditor.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

using corvane::bench::median;
using corvane::bench::recordingPackage;

using namespace corvane;

double milliseconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// The editor with the timeline beside it, as the main window wires them.
struct Editor {
    MovieTracksViewController tracks;
    MainViewController view;
    Editor() { view.movieTracksViewController = &tracks; }
};

void BM_OpenRecordingToFirstFrame(benchmark::State& state)
{
    QTemporaryDir folder;
    const std::filesystem::path packages[] = {recordingPackage(folder, "First.corvaneSnapshot"),
                                              recordingPackage(folder, "Second.corvaneSnapshot")};
    Editor editor;
    bool frameShown = false;
    QObject::connect(&editor.view.moviePlayer(), &WFAVPlayer::shownFrameChanged, [&] {
        if (!editor.view.moviePlayer().shownFrame().isNull()) frameShown = true;
    });
    std::vector<double> total, load, show, frame;
    std::size_t next = 0;
    for (auto _ : state) {
        QElapsedTimer since;
        since.start();
        auto document = std::make_shared<CorvaneDocument>();
        document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
        if (!document->load(packages[next])) throw std::runtime_error("the package does not load");
        load.push_back(milliseconds(since));
        frameShown = false;
        editor.view.showDocument(document, true);
        show.push_back(milliseconds(since) - load.back());
        while (!frameShown) {
            if (since.elapsed() > 60000) throw std::runtime_error("no frame was shown");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        total.push_back(milliseconds(since));
        frame.push_back(total.back() - load.back() - show.back());
        state.SetIterationTime(total.back() / 1000);
        next = 1 - next;
    }
    state.counters["cold_ms"] = total.front();
    state.counters["cold_show_ms"] = show.front();
    if (total.size() > 1) {
        const auto warm = [](std::vector<double> values) { return std::vector(values.begin() + 1, values.end()); };
        state.counters["median_ms"] = median(warm(total));
        state.counters["max_ms"] = *std::max_element(total.begin() + 1, total.end());
        state.counters["load_ms"] = median(warm(load));
        state.counters["show_ms"] = median(warm(show));
        state.counters["frame_after_ms"] = median(warm(frame));
    }
    CorvaneDocument::waitForSaves();
}
BENCHMARK(BM_OpenRecordingToFirstFrame)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return corvane::bench::runEditorBenchmarks(argc, argv); }
