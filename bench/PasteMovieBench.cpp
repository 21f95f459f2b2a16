// Pasting a movie file into the editor, as a paste of its file does (loadContent with the file's
// URL), to its new document shown with its first frame: the longest the GUI thread went without
// running its events meanwhile, seen by a timer ticking every 5 ms on it, and the whole time.
// The movie is the file CORVANE_PASTE_MOVIE names, else one made by ffmpeg here (a lossless
// 1280x720 picture with sound, about CORVANE_PASTE_MOVIE_MB megabytes, 256 unless set).
// Counters: longest_gap_ms (target: under 100 ms), total_ms, movie_mb.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/timeline/WFAVPlayer.h"
#include "bench/EditorBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using namespace corvane;
namespace fs = std::filesystem;

fs::path pastedMovie(const QTemporaryDir& folder)
{
    if (const char* given = std::getenv("CORVANE_PASTE_MOVIE")) return given;
    const char* megabytes = std::getenv("CORVANE_PASTE_MOVIE_MB");
    const fs::path movie = folder.filePath("pasted.mov").toStdString();
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i testsrc2=s=1280x720:r=60 -f lavfi -i sine=f=440:r=48000 -t 3600 -fs " +
        std::string(megabytes ? megabytes : "256") +
        "M -c:v libx264 -preset ultrafast -qp 0 -c:a aac -shortest '" + movie.string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg could not make the movie");
    return movie;
}

// The longest time between two ticks of a 5 ms timer on the GUI thread.
class GapWatch {
public:
    GapWatch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, since_.nsecsElapsed());
            since_.restart();
        });
        timer_.start(5);
        since_.start();
    }
    double longestMs() const { return double(std::max(longest_, since_.nsecsElapsed())) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

void BM_PasteMovie(benchmark::State& state)
{
    QTemporaryDir folder;
    const fs::path movie = pastedMovie(folder);
    const fs::path documents = folder.filePath("Documents").toStdString();
    fs::create_directories(documents);
    DocumentsManagerServices services = DocumentsManagerServices::standard();
    services.documentsFolder = [documents]() -> std::expected<fs::path, AppFolderError> { return documents; };
    DocumentsManager manager(services);
    MainViewController view;
    view.resize(1200, 800);
    view.show();
    view.useDocumentsManager(manager);
    while (!view.document()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The movie module opened once, as a movie shown before would have.
    (void)view.movieCompositor();
    bool frameShown = false;
    QObject::connect(&view.moviePlayer(), &WFAVPlayer::shownFrameChanged, [&] {
        if (!view.moviePlayer().shownFrame().isNull()) frameShown = true;
    });

    double longest = 0, total = 0;
    for (auto _ : state) {
        const auto before = view.document();
        frameShown = false;
        QElapsedTimer since;
        since.start();
        GapWatch watch;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(movie.string()))});
        if (!view.loadContent(data)) throw std::runtime_error("the movie is not taken");
        while (view.document() == before || !frameShown) {
            if (since.elapsed() > 600000) throw std::runtime_error("no document was shown");
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        longest = std::max(longest, watch.longestMs());
        total += double(since.nsecsElapsed()) / 1e6;
        state.SetIterationTime(double(since.nsecsElapsed()) / 1e9);
    }
    CorvaneDocument::waitForSaves();
    state.counters["longest_gap_ms"] = longest;
    state.counters["total_ms"] = total / double(state.iterations());
    state.counters["movie_mb"] = double(fs::file_size(movie)) / 1e6;
}
BENCHMARK(BM_PasteMovie)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return corvane::bench::runEditorBenchmarks(argc, argv); }
