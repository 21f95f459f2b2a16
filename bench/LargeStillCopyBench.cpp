// A large still leaving the editor: copied with Ctrl+C (copy()) and dragged out (the drag-and-drop
// view's draggingItem(), then the file URL a file manager asks for at the drop). The still is a
// photograph decorated as the preview shows it: 8192x6192 (an 8000x6000 photo, 48 megapixels, in
// its frame) and 16384x16384, the pixel limit of one raster. The GUI thread's longest gap is seen
// by a timer ticking every 5 ms on it.
// Counters, each the worst of the iterations:
//   copy:  longest_gap_ms (target: under 100 ms), clipboard_ms (Ctrl+C to the clipboard holding it)
//   drag:  start_ms (the drag item handed to the view; target: under 100 ms), longest_gap_ms (from
//          the start to the dropped file's URL given), drop_ms (until the URL is given, the file whole)
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/main-view/DragDropView.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "bench/BenchImages.h"
#include "bench/EditorBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace corvane;
namespace fs = std::filesystem;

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

// A photograph in a transparent frame of 96 pixels, as the preview decorates one; painted in bands
// on several threads, once per size.
const QImage& decoratedPhoto(int width, int height)
{
    static std::map<std::pair<int, int>, QImage> made;
    QImage& image = made[{width, height}];
    if (!image.isNull()) return image;
    image = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) throw std::runtime_error("no memory for the still");
    image.fill(Qt::transparent);
    constexpr int frame = 96;
    const QRect photo(frame, frame, width - 2 * frame, height - 2 * frame);
    const int bands = int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> painters;
    for (int band = 0; band < bands; ++band)
        painters.emplace_back([&, band] {
            const int top = photo.top() + photo.height() * band / bands;
            const int bottom = photo.top() + photo.height() * (band + 1) / bands;
            bench::paintPhoto(image, QRect(photo.left(), top, photo.width(), bottom - top));
        });
    for (std::thread& painter : painters) painter.join();
    return image;
}

// Waits as the application's own event loop does, asleep between events. processEvents() given a
// time limit never sleeps: the window's thread would spin beside the copy's workers, spend its
// share of the CPU and then wait behind them for hundreds of milliseconds.
void waitUntil(const std::function<bool()>& done)
{
    QTimer wake; // the condition is looked at again at least this often
    wake.start(5);
    QElapsedTimer since;
    since.start();
    while (!done()) {
        if (since.elapsed() > 600000) throw std::runtime_error("gave up waiting");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// An editor showing a snapshot document whose preview is the still.
struct StillEditor {
    QTemporaryDir folder;
    std::unique_ptr<DocumentsManager> manager;
    std::unique_ptr<MainViewController> view;

    explicit StillEditor(const QImage& still)
    {
        const fs::path documents = folder.filePath("Documents").toStdString();
        fs::create_directories(documents);
        DocumentsManagerServices services = DocumentsManagerServices::standard();
        services.documentsFolder = [documents]() -> std::expected<fs::path, AppFolderError> { return documents; };
        manager = std::make_unique<DocumentsManager>(services);
        MainViewServices viewServices = MainViewServices::standard();
        viewServices.showToast = [](const QString&, double) {};
        viewServices.temporaryImagesFolder = [this] { return fs::path(folder.filePath("Images").toStdString()); };
        view = std::make_unique<MainViewController>(nullptr, viewServices);
        view->resize(1200, 800);
        view->show();
        view->useDocumentsManager(*manager);
        waitUntil([&] { return view->document() && !view->imageView->image().isNull(); });
        view->imageView->setImage(still);
        // The preview scales the still once for its size: done before anything is measured.
        view->imageView->repaint();
    }
    ~StillEditor()
    {
        view.reset();
        CorvaneDocument::waitForSaves();
    }
};

bool clipboardHoldsPng()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(QStringLiteral("image/png"));
}

void BM_CopyLargeStill(benchmark::State& state)
{
    StillEditor editor(decoratedPhoto(int(state.range(0)), int(state.range(1))));
    double longest = 0, clipboard = 0;
    for (auto _ : state) {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QElapsedTimer since;
        since.start();
        GapWatch watch;
        editor.view->copy();
        waitUntil(clipboardHoldsPng);
        const double elapsed = double(since.nsecsElapsed()) / 1e6;
        longest = std::max(longest, watch.longestMs());
        clipboard = std::max(clipboard, elapsed);
        state.SetIterationTime(elapsed / 1e3);
    }
    state.counters["longest_gap_ms"] = longest;
    state.counters["clipboard_ms"] = clipboard;
}
BENCHMARK(BM_CopyLargeStill)
    ->Args({8192, 6192})
    ->Args({16384, 16384})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void BM_DragLargeStillOut(benchmark::State& state)
{
    StillEditor editor(decoratedPhoto(int(state.range(0)), int(state.range(1))));
    double start = 0, longest = 0, drop = 0;
    for (auto _ : state) {
        QElapsedTimer since;
        since.start();
        GapWatch watch;
        std::optional<DraggingItem> item = editor.view->draggingItem(*editor.view->dragDropView, QPoint(10, 10));
        if (!item || !item->data) throw std::runtime_error("no drag item");
        start = std::max(start, double(since.nsecsElapsed()) / 1e6);
        // What a file manager asks for at the drop.
        const QList<QUrl> urls = item->data->urls();
        if (urls.isEmpty() || !fs::exists(urls.first().toLocalFile().toStdString()))
            throw std::runtime_error("no file is dropped");
        const double elapsed = double(since.nsecsElapsed()) / 1e6;
        drop = std::max(drop, elapsed);
        longest = std::max(longest, watch.longestMs());
        state.SetIterationTime(elapsed / 1e3);
    }
    state.counters["start_ms"] = start;
    state.counters["longest_gap_ms"] = longest;
    state.counters["drop_ms"] = drop;
}
BENCHMARK(BM_DragLargeStillOut)
    ->Args({8192, 6192})
    ->Args({16384, 16384})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return corvane::bench::runEditorBenchmarks(argc, argv); }
