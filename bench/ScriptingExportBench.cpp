// The export of a scripted snapshot over the bus against the same picture rendered and encoded
// in process. The snapshot holds a 1920x1080 picture with the built-in default look; the bus
// service runs with the application's real object model (ModelScriptingBackend) on a thread of
// its own, as the application's GUI thread would, over a private session bus, and a QtDBus
// client blocks on each Export. In process, the same settings and picture go through the same
// rendering, PNG encoding and file replacement. Each reports the median of one export in
// milliseconds; their ratio (bus / in process) is what scripting adds (target: at most 1.1).
// Run pinned, with --benchmark_repetitions=3.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentRendering.h"
#include "Corvane/scripting/CRVDocument.h"
#include "bench/BenchStatistics.h"
#include "bench/ScriptingBusFixture.h"
#include "platform/graphics/PngEncoder.h"
#include "platform/system/RegularFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDBusMessage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace corvane;

QImage benchPicture()
{
    QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor(0x2a, 0x82, 0xda));
    gradient.setColorAt(1, QColor(0xe0, 0x6c, 0x3c));
    painter.fillRect(picture.rect(), gradient);
    for (int i = 0; i < 40; ++i) painter.fillRect(40 * i, 27 * i, 200, 120, QColor::fromHsv(9 * i, 180, 220));
    return picture;
}

// The service over the application's object model, with one scripted snapshot of the picture.
class ExportService {
public:
    ExportService()
    {
        if (!service_.ready() || !folder_.isValid()) return;
        service_.onServiceThread([this] { addSnapshot(service_.model().store()); });
    }

    bool ready() const { return !snapshotPath_.isEmpty(); }
    QString file(const char* name) const { return folder_.filePath(name); }
    const SnapshotSettings& settings() const { return settings_; }

    bool exportOverTheBus(const QString& file)
    {
        return service_
                   .call(snapshotPath_, scriptingBus::snapshotInterface, QStringLiteral("Export"),
                         {QVariantMap{{"File", file}}}, 120000)
                   .type() == QDBusMessage::ReplyMessage;
    }

private:
    // On the service's thread.
    void addSnapshot(ScriptManager& store)
    {
        auto snapshot = std::make_shared<CRVDocument>();
        if (!snapshot->realDocument()->setContent(SnapshotContent(benchPicture()))) return;
        settings_ = snapshot->realDocument()->snapshotSettings();
        const QUuid id = QUuid::fromString(snapshot->id);
        if (!store.insertDocument(std::move(snapshot), 0)) return;
        snapshotPath_ = scriptObjectPath(ScriptObjectKind::snapshot, id);
    }

    QTemporaryDir folder_;
    bench::ScriptingServiceThread<bench::ApplicationScriptingModel> service_;
    SnapshotSettings settings_;
    QString snapshotPath_;
};

ExportService* running = nullptr;

template <typename Export>
void timeExports(benchmark::State& state, Export exportOnce)
{
    if (!running || !running->ready()) {
        state.SkipWithError("the private bus or the service did not start");
        return;
    }
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool exported = exportOnce();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!exported) {
            state.SkipWithError("an export failed");
            return;
        }
    }
    state.counters["median_ms"] = bench::median(milliseconds);
}

void exportOverTheBus(benchmark::State& state)
{
    const QString file = running ? running->file("bus.png") : QString();
    timeExports(state, [&] { return running->exportOverTheBus(file); });
    const QImageReader written(file);
    state.counters["width"] = written.size().width();
    state.counters["height"] = written.size().height();
}

void exportInProcess(benchmark::State& state)
{
    const StillContent still = benchPicture();
    const std::filesystem::path file = running ? running->file("local.png").toStdString() : std::string();
    timeExports(state, [&] {
        const auto image = snapshotImage(running->settings(), still);
        if (!image) return false;
        const auto png = encodePng(*image);
        return png && replaceRegularFile(file, *png) == 0;
    });
}

BENCHMARK(exportOverTheBus)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(exportInProcess)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ExportService service;
    running = &service;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
