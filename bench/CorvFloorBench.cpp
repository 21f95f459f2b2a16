// Whole `corv` runs against their floor, side by side in one run. The floor of a snapshot is what
// no renderer can avoid: the highlighting of the same code with the same language choice (in a
// fresh process, so the script engine starts and reads highlight.js as corv's does) plus the PNG
// encoding of the same output image. Each row reports, in seconds, corv's whole process, the
// floor and its parts, and their ratio; peak memory of corv beyond the floor process's own
// against the output raster (RGBA), where the floor process's own is its peak once it has
// highlighted (the Qt and script-engine start-up included); and, when Python's Pygments and PIL are installed, the time
// of a common Python highlighter writing the same file to PNG.
//
// Cases: C++ files of 40, 400 and 4,000 lines (the project's own sources) and a 2880x1800
// screenshot, each with the built-in default look and with a shadowed gradient look; and two
// hostile looks (a shadow blur of 300 on a small snapshot, a 100000 x 100000 request).
//
// Beside them, when Pygments and PIL are installed, corv against Pygments' PNG formatter on a real
// Python module (the first 40 and 400 lines of the standard library's textwrap), the language
// detected by both, run in turn: each pinned to one core and unpinned. Each row gives the medians
// of both whole processes' wall times, their ratio and both peaks of memory.
#include "CorvaneCore/imaging/PngData.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "CorvaneCore/snapshot/SyntaxHighlight.h"
#include "bench/BenchStatistics.h"
#include "bench/BenchImages.h"
#include "bench/ProcessRun.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using corvane::bench::median;

using namespace corvane;
using Clock = std::chrono::steady_clock;

const char* const kShadowLook = R"({"imageAttributes":{"drawShadow":true,)"
                                R"("shadowAttributes":{"size":12,"blur":24,"angle":-90,"color":"#000000"},)"
                                R"("borderAttributes":{"color":"#000000","width":0,"cornerRadius":12},)"
                                R"("padding":{"top":96,"leading":96,"bottom":96,"trailing":96}},)"
                                R"("backgroundAttributes":{"type":"gradient","gradientAttributes":{)"
                                R"("colors":["#1E3C72","#2A5298","#E96443"],"offsets":[0,0.5,1],"angle":45,"type":"axial"},)"
                                R"("borderAttributes":{"color":"#000000","width":0,"cornerRadius":20}}})";
const char* const kWideBlurLook = R"({"imageAttributes":{"drawShadow":true,)"
                                  R"("shadowAttributes":{"size":0,"blur":300,"angle":0,"color":"#000000"}}})";
const char* const kHugeLook = R"({"imageSize":"w=100000,h=100000"})";

struct Inputs {
    QTemporaryDir folder;
    QString code40, code400, code4000, screenshot;

    Inputs()
    {
        // The project's own C++ sources, in a fixed order, as realistic code.
        QStringList files;
        QDirIterator it(QStringLiteral(CORVANE_SOURCE_DIR "/CorvaneCore"), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
        files.sort();
        QStringList lines;
        for (const QString& file : files) {
            QFile source(file);
            if (source.open(QIODevice::ReadOnly)) lines << QString::fromUtf8(source.readAll()).split(u'\n');
            if (lines.size() >= 4000) break;
        }
        code40 = write(QStringLiteral("code40.cpp"), lines.mid(0, 40));
        code400 = write(QStringLiteral("code400.cpp"), lines.mid(0, 400));
        code4000 = write(QStringLiteral("code4000.cpp"), lines.mid(0, 4000));
        screenshot = folder.filePath(QStringLiteral("screenshot.png"));
        bench::makeScreenshot().save(screenshot, "PNG");
    }

    QString write(const QString& name, const QStringList& lines)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(lines.join(u'\n').toUtf8() + '\n');
        return path;
    }
};

Inputs& inputs()
{
    static Inputs instance;
    return instance;
}

using bench::ProcessRun;
using bench::run;

std::string programPath()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// The floor's own process: highlights the code as corv would, encodes the given PNG's picture
// again, and prints both times. Started as `CorvFloorBench --floor <code or ""> <png>`.
int floorMain(const char* codePath, const char* pngPath)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QImageReader::setAllocationLimit(0);
    int count = 1;
    char name[] = "floor";
    char* argv[] = {name, nullptr};
    QGuiApplication application(count, argv);
    double highlight = 0;
    if (*codePath) {
        QFile file(QString::fromUtf8(codePath));
        if (!file.open(QIODevice::ReadOnly)) return 1;
        const QString code = QString::fromUtf8(file.readAll());
        // corv without --language detects the language.
        auto look = *BuiltInSnapshotAttributes::lookup("default");
        look.textAttributes.language.clear();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(SnapshotFactory::attributedCode(code, look.textAttributes, look.resolvedThemeAttributes()));
        highlight = std::chrono::duration<double>(Clock::now() - start).count();
    }
    // The highlighter's own memory: the process's peak before the picture is read.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const QImage picture = QImage(QString::fromUtf8(pngPath)).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const auto start = Clock::now();
    const auto png = pngData(picture);
    const double encode = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%.6f %.6f %d %d %ld\n", highlight, encode, picture.width(), picture.height(), usage.ru_maxrss);
    return png ? 0 : 1;
}

struct FloorRun {
    double highlight = 0, encode = 0, peakMegabytes = 0;
    int width = 0, height = 0;
};

FloorRun floorOf(const QString& code, const QString& png)
{
    const std::string command = "'" + programPath() + "' --floor '" + code.toStdString() + "' '" + png.toStdString() + "'";
    FloorRun floor;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return floor;
    double peakKilobytes = 0;
    if (std::fscanf(pipe, "%lf %lf %d %d %lf", &floor.highlight, &floor.encode, &floor.width, &floor.height,
                    &peakKilobytes) == 5)
        floor.peakMegabytes = peakKilobytes / 1024;
    pclose(pipe);
    return floor;
}

bool pygmentsAvailable()
{
    static const bool available = std::system("/usr/bin/python3 -c 'import pygments, PIL' >/dev/null 2>&1") == 0;
    return available;
}

void snapshotCase(benchmark::State& state, const QString& content, bool isCode, const char* look)
{
    const QString output = inputs().folder.filePath(QStringLiteral("corv-output.png"));
    std::vector<std::string> command{CORVANE_CORV_PROGRAM, "--overwrite", "--output", output.toStdString()};
    if (look) command.insert(command.end(), {"--attributes", "default", "--attributes", look});
    command.push_back(content.toStdString());
    double corvSeconds = 0, corvPeak = 0, pythonSeconds = 0;
    FloorRun floor;
    for (auto _ : state) {
        const ProcessRun corv = run(command);
        if (corv.status != 0) {
            state.SkipWithError("corv failed");
            return;
        }
        state.SetIterationTime(corv.seconds);
        corvSeconds += corv.seconds;
        corvPeak = std::max(corvPeak, corv.peakMegabytes);
        const FloorRun measured = floorOf(isCode ? content : QString(), output);
        floor.highlight += measured.highlight;
        floor.encode += measured.encode;
        floor.peakMegabytes = std::max(floor.peakMegabytes, measured.peakMegabytes);
        floor.width = measured.width;
        floor.height = measured.height;
        if (isCode && pygmentsAvailable())
            pythonSeconds += run({"/usr/bin/python3", "-m", "pygments", "-g", "-f", "png", "-o",
                                  inputs().folder.filePath(QStringLiteral("python.png")).toStdString(),
                                  content.toStdString()})
                                 .seconds;
    }
    const double n = static_cast<double>(state.iterations());
    const double floorSeconds = (floor.highlight + floor.encode) / n;
    const double rasterMegabytes = 4.0 * floor.width * floor.height / (1024 * 1024);
    state.counters["corv_s"] = corvSeconds / n;
    state.counters["floor_s"] = floorSeconds;
    state.counters["highlight_s"] = floor.highlight / n;
    state.counters["encode_s"] = floor.encode / n;
    state.counters["ratio"] = corvSeconds / n / floorSeconds;
    state.counters["raster_MB"] = rasterMegabytes;
    state.counters["corv_peak_MB"] = corvPeak;
    state.counters["highlighter_peak_MB"] = floor.peakMegabytes;
    state.counters["memory_ratio"] = (corvPeak - floor.peakMegabytes) / rasterMegabytes;
    if (pythonSeconds > 0) state.counters["pygments_s"] = pythonSeconds / n;
}

// The first lines of a module of Python's standard library; empty when Python cannot tell where.
QString pythonModuleLines(int count)
{
    FILE* pipe = popen("/usr/bin/python3 -c 'import textwrap; print(textwrap.__file__)' 2>/dev/null", "r");
    if (!pipe) return {};
    char path[4096] = {};
    const bool read = std::fgets(path, sizeof path, pipe) != nullptr;
    pclose(pipe);
    QFile module(QString::fromUtf8(path).trimmed());
    if (!read || !module.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(module.readAll()).split(u'\n').mid(0, count);
    return inputs().write(QStringLiteral("module%1.py").arg(count), lines);
}

void pygmentsCase(benchmark::State& state, int lineCount, bool pinned)
{
    const QString module = pythonModuleLines(lineCount);
    if (!pygmentsAvailable() || module.isEmpty()) {
        state.SkipWithError("Pygments, PIL or the Python module is missing");
        return;
    }
    std::vector<std::string> corv{CORVANE_CORV_PROGRAM, "--overwrite", "--output",
                                  inputs().folder.filePath(QStringLiteral("corv-python.png")).toStdString(),
                                  module.toStdString()};
    std::vector<std::string> pygments{"/usr/bin/python3", "-m", "pygments", "-g", "-f", "png", "-o",
                                      inputs().folder.filePath(QStringLiteral("pygments.png")).toStdString(),
                                      module.toStdString()};
    if (pinned) {
        for (auto* command : {&corv, &pygments}) command->insert(command->begin(), {"/usr/bin/taskset", "-c", "0"});
    }
    run(corv);
    run(pygments);
    std::vector<double> corvTimes, pygmentsTimes;
    double corvPeak = 0, pygmentsPeak = 0;
    for (auto _ : state) {
        const ProcessRun corvRun = run(corv);
        const ProcessRun pygmentsRun = run(pygments);
        if (corvRun.status != 0 || pygmentsRun.status != 0) {
            state.SkipWithError("a program failed");
            return;
        }
        state.SetIterationTime(corvRun.seconds);
        corvTimes.push_back(corvRun.seconds);
        pygmentsTimes.push_back(pygmentsRun.seconds);
        corvPeak = std::max(corvPeak, corvRun.peakMegabytes);
        pygmentsPeak = std::max(pygmentsPeak, pygmentsRun.peakMegabytes);
    }
    state.counters["corv_s"] = median(corvTimes);
    state.counters["pygments_s"] = median(pygmentsTimes);
    state.counters["ratio"] = median(corvTimes) / median(pygmentsTimes);
    state.counters["corv_peak_MB"] = corvPeak;
    state.counters["pygments_peak_MB"] = pygmentsPeak;
}

// A look that must be refused or bounded: the time and peak memory of corv alone.
void hostileCase(benchmark::State& state, const char* look, int expectedStatus)
{
    const std::vector<std::string> command{CORVANE_CORV_PROGRAM, "--to-standard-output", "--attributes", "default",
                                           "--attributes", look, inputs().code40.toStdString()};
    double peak = 0;
    for (auto _ : state) {
        const ProcessRun corv = run(command);
        if (corv.status != expectedStatus) {
            state.SkipWithError("unexpected exit status");
            return;
        }
        state.SetIterationTime(corv.seconds);
        peak = std::max(peak, corv.peakMegabytes);
    }
    state.counters["corv_peak_MB"] = peak;
}

void registerCases()
{
    struct Content {
        const char* name;
        QString Inputs::*path;
        bool isCode;
    };
    const Content contents[] = {{"code40", &Inputs::code40, true},
                                {"code400", &Inputs::code400, true},
                                {"code4000", &Inputs::code4000, true},
                                {"screenshot2880x1800", &Inputs::screenshot, false}};
    for (const auto& content : contents)
        for (const auto& [lookName, look] : {std::pair<const char*, const char*>{"default", nullptr},
                                             std::pair<const char*, const char*>{"shadowedGradient", kShadowLook}}) {
            const std::string name = std::string("Corv/") + content.name + "/" + lookName;
            benchmark::RegisterBenchmark(name.c_str(),
                                         [content, look](benchmark::State& state) {
                                             snapshotCase(state, inputs().*content.path, content.isCode, look);
                                         })
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        }
    for (const int lines : {40, 400})
        for (const bool pinned : {true, false}) {
            const std::string name = "Corv/python" + std::to_string(lines) + "/againstPygments/" +
                                     (pinned ? "oneCore" : "unpinned");
            benchmark::RegisterBenchmark(name.c_str(), [lines, pinned](benchmark::State& state) {
                pygmentsCase(state, lines, pinned);
            })->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
        }
    benchmark::RegisterBenchmark("Corv/hostile/shadowBlur300", [](benchmark::State& state) {
        hostileCase(state, kWideBlurLook, 0);
    })->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Corv/hostile/request100000x100000", [](benchmark::State& state) {
        hostileCase(state, kHugeLook, 1);
    })->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--floor") == 0) return floorMain(argv[2], argv[3]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    registerCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
