// What stays resident after leaving a large movie: an 8K recording (7680x4320, made by ffmpeg
// here) is shown in the editor to its first frame and played for a second, then a text document
// is shown and the editor left idle for 2 s. Counters: the resident set before the movie, while it
// was shown and after leaving it, in megabytes; kept_mb (after less before) should stay well under
// one 8K frame (133 MB).
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/timeline/WFAVPlayer.h"
#include "bench/EditorBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using namespace corvane;
namespace fs = std::filesystem;

// The kernel gives VmRSS in kB, so a line "VmRSS: 204800 kB" loses its six-character label, is
// trimmed, and its first word divided by 1024 yields 200. The result is 0 when the file cannot be
// opened or holds no such line.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    // Files under /proc report a size of zero, so the text is read whole and then split; a loop on
    // atEnd() could stop at once.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

// Timers, queued signals and painting go on during the wait, which a plain sleep on this thread
// would hold up.
void runEvents(int milliseconds)
{
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::shared_ptr<CorvaneDocument> movieDocument(const QTemporaryDir& folder)
{
    const fs::path movie = folder.filePath("8k.mov").toStdString();
    // Three seconds of movie outlast the one second of playback, so the end is not reached while
    // measuring. The quotes keep a folder path with spaces in one argument.
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=s=7680x4320:r=30 -t 3 -c:v libx264 "
                                "-preset ultrafast -pix_fmt yuv420p '" + movie.string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg could not make the movie");
    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    const fs::path package = folder.filePath("Movie.corvaneSnapshot").toStdString();
    document->setDocumentUrl(package);
    document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
    if (!document->setContent(MovieContent(QUrl::fromLocalFile(QString::fromStdString(movie.string())),
                                           std::nullopt, std::nullopt, std::nullopt)))
        throw std::runtime_error("the movie is not taken");
    return document;
}

void BM_LeaveLargeMovie(benchmark::State& state)
{
    // Declared first and so destroyed last: the view and both documents are gone before the
    // movie's file is deleted.
    QTemporaryDir folder;
    auto movie = movieDocument(folder);
    auto text = std::make_shared<CorvaneDocument>();
    text->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    (void)text->setContent(defaultCodeSample);
    text->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());

    MainViewController view;
    view.resize(1400, 900);
    view.show();
    view.showDocument(text, false);
    // Lets the window and the text's preview settle, so that their memory already counts in the
    // first reading.
    runEvents(1000);
    double before = 0, shown = 0, after = 0;
    for (auto _ : state) {
        before = residentMegabytes();
        bool frameShown = false;
        // Connected before the movie is shown, so a frame announced during that call is not
        // missed. A signal with a null frame does not count.
        const auto connection = QObject::connect(&view.moviePlayer(), &WFAVPlayer::shownFrameChanged, [&] {
            if (!view.moviePlayer().shownFrame().isNull()) frameShown = true;
        });
        view.showDocument(movie, false);
        QElapsedTimer since;
        since.start();
        while (!frameShown && since.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The lambda refers to a variable of this iteration, so the connection must end before the
        // iteration does.
        QObject::disconnect(connection);
        view.togglePlayback();
        runEvents(1000);
        view.togglePlayback();
        runEvents(300);
        shown = residentMegabytes();
        view.showDocument(text, false);
        // Releases that wait for the event loop get their turn before the last reading.
        runEvents(2000);
        after = residentMegabytes();
    }
    state.counters["before_mb"] = before;
    state.counters["shown_mb"] = shown;
    state.counters["after_mb"] = after;
    state.counters["kept_mb"] = after - before;
}
// A second pass would take its starting figure with the first movie's leftovers already in it.
BENCHMARK(BM_LeaveLargeMovie)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return corvane::bench::runEditorBenchmarks(argc, argv); }
