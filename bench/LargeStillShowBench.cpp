// Showing a large still in the main window as the user meets it. The documents folder holds a
// small code text and a large picture (each with its thumbnail, as a package left by an earlier
// run has), the picture being the document shown last. The application's main window (documents
// browser, editor and settings) starts on it; then a choice in the browser leaves the picture for
// the text, and another chooses the picture again.
//
// The figure of each step is the longest the window's thread is held, from the step until the
// chosen document is shown with its preview (or the reason it has none), and 3 s after (past the
// thumbnail that a shown document may render 2 s later): the longest gap between the ticks of a
// 1 ms timer; *_hold_cpu_ms, the most processor time the window's thread spent between two ticks
// (a longer hold waited for a core). Target: under 100 ms each.
// - start_hold_ms: from the window's first showing; start_peak_MB: the most the process held
//   resident until the picture was shown (target: at most 2.5 GB for the largest still);
// - leave_hold_ms: the text chosen while the picture is shown;
// - choose_hold_ms: the picture chosen while the text is shown.
// The pictures: a small photograph (what a start holds whatever the still), a 50-megapixel photograph (8192x6144, grain over gradients, which compresses as
// badly as a camera's picture), the largest picture whose decorated still fits the canvas limit
// (16000x16000), and the largest picture the program takes (16384x16384, 2^28 pixels, whose
// decorated still is past the limit: the preview says so). Each start runs in a process of its
// own, as a start does; the documents are written by this one beforehand.
// Run pinned to two cores (taskset -c 0,1).
#include "Corvane/app/AppDelegate.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsCollectionView.h"
#include "Corvane/documents/DocumentsListModel.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/DocumentsViewController.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/services/AppFolders.h"
#include "CorvaneCore/imaging/PngData.h"
#include "bench/EditorBenchmarks.h"
#include "bench/ProcessMemory.h"
#include "bench/ProcessRun.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

using namespace corvane;
namespace fs = std::filesystem;

constexpr const char* childFlag = "--show-large-still";

// A camera's photograph: soft gradients under grain, which leaves a PNG nearly as large as the pixels.
QImage photograph(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(0x46, 0x6d, 0x3a));
    gradient.setColorAt(0.6, QColor(0xb8, 0xc4, 0xd0));
    gradient.setColorAt(1, QColor(0x30, 0x52, 0x8c));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    QRandomGenerator grain(7);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(grain.bounded(24)) - 12;
            const auto channel = [noise](int value) { return std::clamp(value + noise, 0, 255); };
            row[x] = qRgb(channel(qRed(row[x])), channel(qGreen(row[x])), channel(qBlue(row[x])));
        }
    }
    return picture;
}

// A screen's picture: windows over a desktop gradient.
QImage screenPicture(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, QColor(0x2a, 0x82, 0xda));
    gradient.setColorAt(1, QColor(0xe0, 0x6c, 0x3c));
    painter.fillRect(picture.rect(), gradient);
    const int window = side / 8;
    for (int i = 0; i < 40; ++i)
        painter.fillRect((i * side / 40) % (side - window), (i * 7 * side / 40) % (side - window), window,
                         window * 3 / 4, QColor::fromHsv(9 * i, 180, 220));
    return picture;
}

// A package of the content, with the default look and a thumbnail of the picture.
void writePackage(const fs::path& package, const SnapshotContent& content, const QImage& thumbnailOf)
{
    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    if (!document->setContent(content)) throw std::runtime_error("no content");
    document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
    if (!document->save(package)) throw std::runtime_error("the package is not written");
    const auto png = pngData(thumbnailOf.scaled(200, 200, Qt::KeepAspectRatio, Qt::FastTransformation));
    if (!png) throw std::runtime_error("no thumbnail");
    writeThumbnailPngData(*png, package);
}

// ---------------------------------------------------------------- the child: one start

// The longest gap between the ticks of a 1 ms timer since the last reset, and the most processor
// time the window's thread spent between two ticks: a gap spent waiting for a core (the render's
// threads share the two) is not work done on the window's thread.
class HoldWatch {
public:
    HoldWatch()
    {
        clock_.start();
        ticks_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks_, &QTimer::timeout, [this] { tick(); });
        ticks_.start(1);
    }
    void reset()
    {
        last_ = clock_.elapsed();
        lastWork_ = threadMilliseconds();
        longest_ = 0;
        longestWork_ = 0;
    }
    double longest()
    {
        tick();
        return double(longest_);
    }
    double longestWork() const { return longestWork_; }
    // Runs the event loop until `until` holds, and `after` more.
    void runUntil(const std::function<bool()>& until, qint64 after, const char* what)
    {
        const qint64 start = clock_.elapsed();
        qint64 doneAt = -1;
        while (doneAt < 0 || clock_.elapsed() - doneAt < after) {
            if (clock_.elapsed() - start > 300000) throw std::runtime_error(what);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (doneAt < 0 && until()) doneAt = clock_.elapsed();
        }
    }

private:
    static double threadMilliseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    void tick()
    {
        const qint64 now = clock_.elapsed();
        const double work = threadMilliseconds();
        longest_ = std::max(longest_, now - last_);
        longestWork_ = std::max(longestWork_, work - lastWork_);
        last_ = now;
        lastWork_ = work;
    }
    QElapsedTimer clock_;
    QTimer ticks_;
    qint64 last_ = 0, longest_ = 0;
    double lastWork_ = 0, longestWork_ = 0;
};

bool shown(const MainViewController& editor, const fs::path& package)
{
    const auto& document = editor.document();
    if (!document || document->documentUrl() != package || editor.isRenderingPreview()) return false;
    return !editor.imageView->image().isNull() || !editor.imageView->message().isEmpty();
}

void choose(const DocumentsViewController& browser, const fs::path& package)
{
    for (const auto& document : DocumentsManager::shared().documents())
        if (document->documentUrl() == package)
            if (const auto row = browser.listModel()->row(document.get()))
                return emit browser.collectionView()->userDidSelect(browser.listModel()->index(*row));
    throw std::runtime_error("the document is not listed");
}

int runChild(const fs::path& text, const fs::path& picture, const char* resultFile)
try {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("PULSE_SERVER", "unix:/nonexistent", 1);
    int argc = 1;
    char name[] = "LargeStillShowBench";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    constexpr qint64 after = 3000;

    AppDelegate delegate;
    delegate.showMainWindow();
    MainWindowController& controller = *delegate.mainWindowController();
    MainViewController& editor = *controller.mainViewController();
    HoldWatch watch;
    watch.reset();
    watch.runUntil([&] { return shown(editor, picture); }, 0, "the picture is not shown at start");
    const double startPeak = bench::statusMegabytes("VmHWM");
    watch.runUntil([] { return true; }, after, "");
    const double startHold = watch.longest(), startWork = watch.longestWork();

    DocumentsViewController& browser = *controller.documentsViewController();
    watch.reset();
    choose(browser, text);
    watch.runUntil([&] { return shown(editor, text); }, after, "the text is not shown");
    const double leaveHold = watch.longest(), leaveWork = watch.longestWork();

    watch.reset();
    choose(browser, picture);
    watch.runUntil([&] { return shown(editor, picture); }, after, "the picture is not shown when chosen");
    const double chooseHold = watch.longest(), chooseWork = watch.longestWork();

    std::ofstream(resultFile) << startHold << ' ' << startPeak << ' ' << leaveHold << ' ' << chooseHold << ' '
                              << startWork << ' ' << leaveWork << ' ' << chooseWork << '\n';
    return 0;
} catch (const std::exception& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return 1;
}

// ---------------------------------------------------------------- the benchmark

void BM_ShowLargeStill(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    const auto folder = AppFolders::documentsDirectoryUrl();
    if (!folder) return state.SkipWithError("no documents folder");
    fs::remove_all(*folder);
    fs::create_directories(*folder);
    const fs::path text = *folder / "Text.corvaneSnapshot", picture = *folder / "Picture.corvaneSnapshot";
    {
        const QImage content = width == height ? screenPicture(width) : photograph(width, height);
        writePackage(picture, content, content);
        QImage small(320, 200, QImage::Format_RGB32);
        small.fill(Qt::darkGray);
        writePackage(text, QStringLiteral("int main() { return 0; }"), small);
    }
    DocumentsManager::shared().setLastDocumentBookmark(DocumentsManager::bookmarkData(picture));
    ::malloc_trim(0);

    QTemporaryFile result;
    if (!result.open()) return state.SkipWithError("no result file");
    for (auto _ : state) {
        const auto run = bench::run({fs::read_symlink("/proc/self/exe").string(), childFlag, text.string(), picture.string(),
                                     result.fileName().toStdString()},
                                    (result.fileName() + QStringLiteral(".log")).toLocal8Bit().constData());
        if (run.status != 0)
            return state.SkipWithError(("the start failed with status " + std::to_string(run.status)).c_str());
    }
    double startHold = 0, startPeak = 0, leaveHold = 0, chooseHold = 0, startWork = 0, leaveWork = 0, chooseWork = 0;
    std::ifstream(result.fileName().toStdString())
        >> startHold >> startPeak >> leaveHold >> chooseHold >> startWork >> leaveWork >> chooseWork;
    state.counters["megapixels"] = double(width) * height / 1e6;
    state.counters["start_hold_ms"] = startHold;
    state.counters["start_peak_MB"] = startPeak;
    state.counters["leave_hold_ms"] = leaveHold;
    state.counters["choose_hold_ms"] = chooseHold;
    state.counters["start_hold_cpu_ms"] = startWork;
    state.counters["leave_hold_cpu_ms"] = leaveWork;
    state.counters["choose_hold_cpu_ms"] = chooseWork;
}
BENCHMARK(BM_ShowLargeStill)
    ->Args({1280, 800})
    ->Args({8192, 6144})
    ->Args({16000, 16000})
    ->Args({16384, 16384})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], childFlag) == 0) return runChild(argv[2], argv[3], argv[4]);
    return corvane::bench::runEditorBenchmarks(argc, argv);
}
