// The memory one export of a large picture snapshot takes: a scripted snapshot holding a
// 16000x16000 screen picture (about 1 GB of pixels) is exported as a script's Export does it (the
// document's still rendered with the default look, encoded, written beside the file and renamed),
// once as PNG and once as JPEG, and once as PNG while the document's thumbnail is drawn, as it is
// about 2 s after a script's Snap.
//
// The figures, read from the kernel's own count of the process's resident pages:
// - picture_MB: the bytes of one copy of the picture;
// - before_MB: the process's resident memory as the export starts (the document holds its picture);
// - peak_MB: the most the process held resident during the export (its high-water mark, reset
//   as the export starts);
// - copies: peak_MB over picture_MB, the copies of the picture alive at once, the document's
//   own included. Target: about three at most.
// savePackage measures a script's Save of the same snapshot the same way: its package written into
// an empty documents folder (the picture encoded as PNG into the content record).
// readPackageBack measures what a restart takes to read such a package back: the largest still the
// program takes (16384 x 16384, 2^28 pixels) saved as a script saves it, then read from a new
// listing of the documents folder and decoded, as the document is when it is first shown. Its
// peak_MB is the high-water mark from the start of the listing to the decoded picture; side_px the
// picture's side as read back.
// The side may be given in CORVANE_BENCH_PICTURE_SIDE (pixels) to try smaller pictures.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/scripting/CRVDocument.h"
#include "bench/ProcessMemory.h"
#include "bench/QtBenchmarks.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <fstream>
#include <future>
#include <string>

namespace {

using corvane::bench::resetPeak;
using corvane::bench::statusMegabytes;

using namespace corvane;

int pictureSide(int side = 16000)
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("CORVANE_BENCH_PICTURE_SIDE", &ok);
    return ok && given > 0 ? given : side;
}

// A screen's picture: windows over a desktop gradient, opaque as a grab of the screen is.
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

void exportOnce(benchmark::State& state, const char* fileType, bool withThumbnail = false)
{
    const QTemporaryDir folder;
    auto snapshot = std::make_shared<CRVDocument>();
    if (!folder.isValid() || !snapshot->realDocument()->setContent(SnapshotContent(screenPicture(pictureSide())))) {
        state.SkipWithError("no snapshot of the picture");
        return;
    }
    const QString file = folder.filePath(QStringLiteral("large.") + QString::fromLatin1(fileType));
    const ScriptArguments arguments{{QStringLiteral("File"), file}, {QStringLiteral("FileType"), fileType}};
    const double picture = double(pictureSide()) * pictureSide() * 4 / (1024.0 * 1024.0);
    double before = 0;
    double peak = 0;
    for (auto _ : state) {
        auto work = snapshot->prepareExport(arguments);
        if (!work || !resetPeak()) {
            state.SkipWithError("the export could not start or the peak could not be reset");
            return;
        }
        before = statusMegabytes("VmRSS");
        std::future<void> thumbnail;
        if (withThumbnail)
            thumbnail = std::async(std::launch::async, [document = snapshot->realDocument()->state()] {
                benchmark::DoNotOptimize(CorvaneDocument::renderThumbnail(document));
            });
        const auto exported = (*work)();
        if (thumbnail.valid()) thumbnail.get();
        peak = statusMegabytes("VmHWM");
        if (!exported) {
            state.SkipWithError(exported.error().text().c_str());
            return;
        }
    }
    state.counters["picture_MB"] = picture;
    state.counters["before_MB"] = before;
    state.counters["peak_MB"] = peak;
    state.counters["copies"] = peak / picture;
    state.counters["file_MB"] = double(QFile(file).size()) / (1024.0 * 1024.0);
}

void exportPng(benchmark::State& state) { exportOnce(state, "png"); }
void exportJpeg(benchmark::State& state) { exportOnce(state, "jpeg"); }
void exportPngWhileThumbnailIsDrawn(benchmark::State& state) { exportOnce(state, "png", true); }

DocumentsManager documentsIn(const QTemporaryDir& folder)
{
    return DocumentsManager(DocumentsManagerServices{
        .documentsFolder = [&folder]() -> std::expected<std::filesystem::path, AppFolderError> {
            return folder.path().toStdString();
        },
        .creationDate = packageCreationDate});
}

void savePackage(benchmark::State& state)
{
    const QTemporaryDir folder;
    auto documents = documentsIn(folder);
    auto snapshot = std::make_shared<CRVDocument>();
    if (!folder.isValid() || !snapshot->realDocument()->setContent(SnapshotContent(screenPicture(pictureSide())))) {
        state.SkipWithError("no snapshot of the picture");
        return;
    }
    const double picture = double(pictureSide()) * pictureSide() * 4 / (1024.0 * 1024.0);
    double before = 0;
    double peak = 0;
    for (auto _ : state) {
        if (!resetPeak()) return state.SkipWithError("the peak could not be reset");
        before = statusMegabytes("VmRSS");
        const auto saved = snapshot->save(documents);
        peak = statusMegabytes("VmHWM");
        if (!saved) return state.SkipWithError(saved.error().text().c_str());
    }
    state.counters["picture_MB"] = picture;
    state.counters["before_MB"] = before;
    state.counters["peak_MB"] = peak;
    state.counters["copies"] = peak / picture;
    state.counters["after_MB"] = statusMegabytes("VmRSS");
}

void readPackageBack(benchmark::State& state)
{
    const int side = pictureSide(16384);
    const QTemporaryDir folder;
    {
        auto documents = documentsIn(folder);
        auto snapshot = std::make_shared<CRVDocument>();
        if (!folder.isValid() || !snapshot->realDocument()->setContent(SnapshotContent(screenPicture(side))))
            return state.SkipWithError("no snapshot of the picture");
        if (const auto saved = snapshot->save(documents); !saved) return state.SkipWithError(saved.error().text().c_str());
    }
    const double picture = double(side) * side * 4 / (1024.0 * 1024.0);
    double before = 0;
    double peak = 0;
    QSize read;
    for (auto _ : state) {
        if (!resetPeak()) return state.SkipWithError("the peak could not be reset");
        before = statusMegabytes("VmRSS");
        {
            auto documents = documentsIn(folder);
            if (documents.documents().size() != 1) return state.SkipWithError("the package is not listed");
            const auto& image = documents.documents().front()->contentData().image;
            read = image ? image->image().size() : QSize();
            peak = statusMegabytes("VmHWM");
        }
        if (read != QSize(side, side)) return state.SkipWithError("the picture did not come back");
    }
    state.counters["side_px"] = read.width();
    state.counters["picture_MB"] = picture;
    state.counters["before_MB"] = before;
    state.counters["peak_MB"] = peak;
    state.counters["copies"] = peak / picture;
}

BENCHMARK(savePackage)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(exportPng)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(exportJpeg)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(exportPngWhileThumbnailIsDrawn)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readPackageBack)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    return corvane::bench::runQtBenchmarks(argc, argv);
}
