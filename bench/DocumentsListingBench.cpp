// A documents folder of 500 packages opened into the browser. The folder is made once per run in a
// temporary folder: texts, 1920x1080 screenshots and three-second testsrc recordings, each package
// written by a document's save with its rendered "thumbnail.png" (a few packages of each kind are
// saved and rendered, the others are copies of their files; the recordings' assets are hard links).
// - BM_Listing: the documents manager loading the folder, against reading every file it reads,
//   whole, with plain reads, in the same order, in the same iteration (target: at most 2x; the
//   "ratio" counter);
// - BM_FirstScreen: a browser over that list, shown at the main window's pane size (250x700),
//   until every row in view holds its decoded thumbnail;
// - BM_Memory: the peak resident growth of the listing and of the browser's first screen.
// Run pinned: taskset -c 2-7 DocumentsListingBench --benchmark_repetitions=5
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsCollectionView.h"
#include "Corvane/documents/DocumentsListModel.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/DocumentsViewController.h"
#include "bench/BenchImages.h"
#include "bench/QtBenchmarks.h"
#include "commons/files/FileUtils.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace corvane;
namespace fs = std::filesystem;

constexpr int documentCount = 500;
constexpr int variantsPerKind = 4;
constexpr QSize paneSize(250, 700);

enum class Kind { text, image, movie };
constexpr std::array<Kind, 3> kinds{Kind::text, Kind::image, Kind::movie};

// Two texts and two screenshots for every recording.
Kind kindOf(int index)
{
    switch (index % 5) {
    case 0:
    case 1: return Kind::text;
    case 2:
    case 3: return Kind::image;
    default: return Kind::movie;
    }
}

void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

QString codeText(int variant)
{
    QStringList lines;
    for (int line = 0; line < bench::kCodeLines.size(); ++line)
        lines << bench::kCodeLines[(line + variant * 5) % bench::kCodeLines.size()];
    return lines.join(QLatin1Char('\n'));
}

// The screenshot with a variant's own band, so that no two packages hold the same picture.
QImage screenshot(int variant)
{
    static const QImage desktop =
        bench::makeScreenshot().scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage image = desktop.copy();
    QPainter painter(&image);
    painter.fillRect(QRect(0, 120 + variant * 200, 1920, 60), QColor::fromHsv(variant * 80, 160, 220));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
    painter.drawText(QPointF(60, 165 + variant * 200), QStringLiteral("Variant %1").arg(variant));
    return image;
}

// Written as the application writes a document: its save, then the thumbnail it renders.
void saveTemplate(const fs::path& package, const SnapshotContent& content)
{
    const auto document = std::make_shared<CorvaneDocument>();
    document->setDocumentUrl(package);
    document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
    if (!document->setContent(content) || !document->save(package))
        throw std::runtime_error("cannot save " + package.string());
    const auto png = CorvaneDocument::renderThumbnail(document->state());
    if (!png) throw std::runtime_error("no thumbnail for " + package.string());
    writeThumbnailPngData(*png, package);
}

void copyPackage(const fs::path& from, const fs::path& to)
{
    fs::create_directory(to);
    for (const char* member : {"snapshotSettings.json", "content.data", "thumbnail.png"})
        fs::copy_file(from / member, to / member);
    if (!fs::exists(from / "Assets")) return;
    fs::create_directory(to / "Assets");
    for (const auto& asset : fs::directory_iterator(from / "Assets"))
        fs::create_hard_link(asset.path(), to / "Assets" / asset.path().filename());
}

struct Folder {
    QTemporaryDir root;
    fs::path documents;
    // Every file the listing reads, in the order it reads them.
    std::vector<fs::path> listingReads;
    std::uintmax_t listingBytes = 0;

    Folder()
    {
        if (!root.isValid()) throw std::runtime_error("no temporary folder");
        const fs::path base = root.path().toStdString();
        documents = base / "Documents";
        const fs::path templates = base / "Templates";
        fs::create_directories(documents);
        fs::create_directories(templates);

        const fs::path movie = base / "testsrc.mov";
        run("ffmpeg -v error -y -f lavfi -i 'testsrc=size=1920x1080:rate=30:duration=3' -c:v libx264 "
            "-pix_fmt yuv420p '" + movie.string() + "'");

        const auto templateOf = [&](Kind kind, int variant) {
            return templates / (std::to_string(static_cast<int>(kind)) + "-" + std::to_string(variant));
        };
        for (const Kind kind : kinds) {
            for (int variant = 0; variant < variantsPerKind; ++variant) {
                SnapshotContent content;
                if (kind == Kind::text) content = codeText(variant);
                if (kind == Kind::image) content = screenshot(variant);
                if (kind == Kind::movie)
                    content = MovieContent(QUrl::fromLocalFile(QString::fromStdString(movie.string())), std::nullopt,
                                           std::nullopt, std::nullopt);
                saveTemplate(templateOf(kind, variant), content);
            }
        }
        for (int index = 0; index < documentCount; ++index)
            copyPackage(templateOf(kindOf(index), (index / 5) % variantsPerKind),
                        documents / (wren::FileUtils::uuidString() + ".corvaneSnapshot"));
        findListingReads();
    }

    // The manager's walk: a package's creation-date marker (only where the file system keeps no
    // birth time), then its settings, content and thumbnail.
    void findListingReads()
    {
        for (const auto& entry : fs::recursive_directory_iterator(documents)) {
            if (!entry.is_directory() || entry.path().extension() != ".corvaneSnapshot") continue;
            for (const char* member : {".creationDate", "snapshotSettings.json", "content.data", "thumbnail.png"}) {
                const fs::path file = entry.path() / member;
                if (!fs::exists(file)) continue;
                listingReads.push_back(file);
                listingBytes += fs::file_size(file);
            }
        }
    }

    DocumentsManagerServices services() const
    {
        return {.documentsFolder = [folder = documents]() -> std::expected<fs::path, AppFolderError> { return folder; },
                .creationDate = &packageCreationDate};
    }
};

Folder& folder()
{
    static Folder made;
    return made;
}

// Each file whole into its own buffer, as a loader that keeps the bytes would.
std::uintmax_t readWhole(const std::vector<fs::path>& files)
{
    std::uintmax_t total = 0;
    for (const fs::path& file : files) {
        const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) throw std::runtime_error("cannot open " + file.string());
        std::vector<char> bytes(fs::file_size(file));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + done, bytes.size() - done);
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        ::close(descriptor);
        total += done;
        benchmark::DoNotOptimize(bytes.data());
    }
    return total;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_Listing(benchmark::State& state)
{
    Folder& documents = folder();
    double listingSeconds = 0;
    double readingSeconds = 0;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        // Alternated, so that neither always runs on the caches the other left.
        double reading = 0;
        const auto readFiles = [&] {
            const auto start = std::chrono::steady_clock::now();
            if (readWhole(documents.listingReads) != documents.listingBytes) state.SkipWithError("short read");
            reading = secondsSince(start);
        };
        if (iteration % 2 == 1) readFiles();
        const auto start = std::chrono::steady_clock::now();
        auto manager = std::make_unique<DocumentsManager>(documents.services());
        const double listing = secondsSince(start);
        if (manager->documents().size() != documentCount) state.SkipWithError("not every package is listed");
        manager.reset();
        if (iteration % 2 == 0) readFiles();

        state.SetIterationTime(listing);
        listingSeconds += listing;
        readingSeconds += reading;
        ++iteration;
    }
    state.counters["reading_ms"] = benchmark::Counter(readingSeconds * 1e3 / static_cast<double>(iteration));
    state.counters["ratio"] = benchmark::Counter(listingSeconds / readingSeconds);
    state.counters["read_MB"] = benchmark::Counter(static_cast<double>(documents.listingBytes) / 1e6);
}

// Whether every row in view holds its decoded thumbnail.
bool firstScreenIsDrawn(DocumentsViewController& browser)
{
    const auto [first, last] = browser.collectionView()->visibleRows();
    if (first > last) return false;
    for (int row = first; row <= last; ++row)
        if (browser.listModel()->thumbnail(row).isNull()) return false;
    return true;
}

// Shows a browser and runs the event loop until its first screen is drawn; the rows in view.
int showFirstScreen(DocumentsManager& manager, std::unique_ptr<DocumentsViewController>& browser)
{
    browser = std::make_unique<DocumentsViewController>(manager);
    browser->resize(paneSize);
    browser->show();
    QElapsedTimer waited;
    waited.start();
    while (!firstScreenIsDrawn(*browser)) {
        if (waited.elapsed() > 30'000) throw std::runtime_error("the first screen never came");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    browser->collectionView()->viewport()->repaint();
    const auto [first, last] = browser->collectionView()->visibleRows();
    return last - first + 1;
}

DocumentsManager& listedManager()
{
    static DocumentsManager manager(folder().services());
    return manager;
}

void BM_FirstScreen(benchmark::State& state)
{
    DocumentsManager& manager = listedManager();
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<DocumentsViewController> browser;
        rows = showFirstScreen(manager, browser);
        state.PauseTiming();
        browser.reset();
        // Back to the state of a fresh listing: the rows in view read their content records.
        for (const auto& document : manager.documents()) document->releaseLoadedState();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = benchmark::Counter(rows);
}

struct ProcessMemory {
    double residentMB = 0;
    double peakMB = 0;
};

ProcessMemory processMemory()
{
    std::ifstream status("/proc/self/status");
    ProcessMemory memory;
    std::string key;
    double kilobytes = 0;
    std::string unit;
    while (status >> key) {
        if (key == "VmRSS:" || key == "VmHWM:") {
            status >> kilobytes >> unit;
            (key == "VmRSS:" ? memory.residentMB : memory.peakMB) = kilobytes / 1024.0;
        }
    }
    return memory;
}

// Starts the next step from the memory the process holds now: freed heap given back, the peak
// set to the current resident size.
ProcessMemory startMeasuring()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return processMemory();
}

void BM_Memory(benchmark::State& state)
{
    Folder& documents = folder();
    for (auto _ : state) {
        const ProcessMemory beforeListing = startMeasuring();
        auto manager = std::make_unique<DocumentsManager>(documents.services());
        const ProcessMemory afterListing = processMemory();

        const ProcessMemory beforeBrowser = startMeasuring();
        std::unique_ptr<DocumentsViewController> browser;
        showFirstScreen(*manager, browser);
        const ProcessMemory afterBrowser = processMemory();

        const double listingPeak = afterListing.peakMB - beforeListing.residentMB;
        const double listingKept = afterListing.residentMB - beforeListing.residentMB;
        state.counters["listing_peak_MB"] = listingPeak;
        state.counters["listing_kept_MB"] = listingKept;
        state.counters["listing_kept_kB_per_doc"] = listingKept * 1024.0 / documentCount;
        state.counters["browser_peak_MB"] = afterBrowser.peakMB - beforeBrowser.residentMB;
        state.counters["browser_kept_MB"] = afterBrowser.residentMB - beforeBrowser.residentMB;
        browser.reset();
        manager.reset();
    }
}

// Memory first, before the other benchmarks leave their heap behind.
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Listing)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The application's own folders and defaults stay out of the user's.
    QTemporaryDir home;
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(variable, home.path().toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    folder();
    return corvane::bench::runQtBenchmarks(argc, argv);
}
