// PNG encoding: Qt's writer beside our encoder with each row filter and compression level, on a
// desktop screenshot (opaque, and framed as an image snapshot) and on code snapshots, all
// premultiplied RGBA8 as the renderer hands them over. The "bytes" counter is the PNG's size and "size_vs_qt" its ratio to the size of Qt's PNG
// of the same image. The "threads" argument sets OpenCV's thread count, on which the encoder
// filters rows (it compresses on one thread); Qt's writer runs on one thread. Run with
// --benchmark_repetitions to see the spread.
#include "bench/BenchImages.h"
#include "bench/QtBenchmarks.h"
#include "platform/graphics/PngEncoder.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace corvane;

using bench::kCodeLines;
using bench::makeScreenshot;

// A snapshot's frame: a gradient border with rounded outer corners, transparent outside them as
// the renderer leaves them; the painter is left to draw the content inside the window.
QImage framed(int width, int height, const std::function<void(QPainter&, const QRectF& window)>& content)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient border(0, 0, width, 0);
    border.setColorAt(0, QColor(255, 0, 0));
    border.setColorAt(0.33, QColor(255, 255, 0));
    border.setColorAt(0.66, QColor(0, 255, 0));
    border.setColorAt(1, QColor(0, 0, 255));
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, height), 20, 20);
    painter.fillPath(outline, border);
    content(painter, QRectF(64, 64, width - 128, height - 128));
    return image;
}

// A code snapshot: a flat window of highlighted monospace text in the frame.
QImage makeCodeSnapshot(int width, int height)
{
    return framed(width, height, [](QPainter& painter, const QRectF& window) {
        QPainterPath panel;
        panel.addRoundedRect(window, 10, 10);
        painter.fillPath(panel, QColor(250, 235, 215));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 12));
        const QColor inks[] = {QColor(90, 70, 60), QColor(200, 60, 70), QColor(120, 150, 60), QColor(230, 140, 40)};
        for (int line = 0; 100 + line * 22 < window.bottom() - 20; ++line) {
            const QStringList words = kCodeLines[line % kCodeLines.size()].split(QLatin1Char(' '));
            double x = window.left() + 32;
            for (int word = 0; word < words.size(); ++word) {
                painter.setPen(inks[(line + word) % 4]);
                painter.drawText(QPointF(x, window.top() + 40 + line * 22), words[word]);
                x += painter.fontMetrics().horizontalAdvance(words[word] + QLatin1Char(' '));
            }
        }
    });
}

const QImage& screenshot()
{
    static const QImage image = makeScreenshot();
    return image;
}

const QImage& shortCode()
{
    static const QImage image = makeCodeSnapshot(900, 640);
    return image;
}

const QImage& longCode()
{
    static const QImage image = makeCodeSnapshot(1000, 6500);
    return image;
}

// The screenshot as an image snapshot: framed, so no longer opaque.
const QImage& screenshotSnapshot()
{
    static const QImage image = framed(3008, 1928, [](QPainter& painter, const QRectF& window) {
        painter.drawImage(window.topLeft(), screenshot());
    });
    return image;
}

QByteArray qtPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

void setCounters(benchmark::State& state, const QImage& image, const QByteArray& png)
{
    state.counters["bytes"] = static_cast<double>(png.size());
    state.counters["size_vs_qt"] = static_cast<double>(png.size()) / static_cast<double>(qtPng(image).size());
    state.counters["threads"] = cv::getNumThreads();
}

void encodeWithQt(benchmark::State& state, const QImage& image)
{
    for (auto _ : state) benchmark::DoNotOptimize(qtPng(image));
    setCounters(state, image, qtPng(image));
}

void encodeWithEncoder(benchmark::State& state, const QImage& image, PngEncodingOptions options)
{
    const int previousThreads = cv::getNumThreads();
    cv::setNumThreads(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(encodePng(image, options));
    setCounters(state, image, *encodePng(image, options));
    cv::setNumThreads(previousThreads);
}

const char* filterName(PngRowFilter filter)
{
    switch (filter) {
    case PngRowFilter::none: return "none";
    case PngRowFilter::sub: return "sub";
    case PngRowFilter::up: return "up";
    case PngRowFilter::adaptive: return "adaptive";
    }
    return "?";
}

// Qt's writer; then the encoder with each row filter at the default level, and with the default
// filter at each level. Every encoder case runs on 2 and on 8 threads.
void registerAll()
{
    const struct {
        const char* name;
        const QImage& (*image)();
    } images[] = {{"Screenshot2880x1800", screenshot},
                  {"ScreenshotSnapshot3008x1928", screenshotSnapshot},
                  {"Code900x640", shortCode},
                  {"Code1000x6500", longCode}};
    const PngEncodingOptions defaults;
    std::vector<PngEncodingOptions> choices;
    for (const PngRowFilter filter : {PngRowFilter::none, PngRowFilter::sub, PngRowFilter::up, PngRowFilter::adaptive}) {
        PngEncodingOptions options = defaults;
        options.filter = filter;
        choices.push_back(options);
    }
    for (int level = 1; level <= 9; ++level) {
        if (level == defaults.compressionLevel) continue;
        PngEncodingOptions options = defaults;
        options.compressionLevel = level;
        choices.push_back(options);
    }
    for (const auto& entry : images) {
        const auto image = entry.image;
        const std::string prefix = entry.name;
        benchmark::RegisterBenchmark((prefix + "/Qt").c_str(), [image](benchmark::State& state) {
            encodeWithQt(state, image());
        })->Unit(benchmark::kMillisecond)->UseRealTime();
        for (const PngEncodingOptions& options : choices) {
            const std::string name = prefix + "/Encoder/" + filterName(options.filter) + "/level"
                                     + std::to_string(options.compressionLevel);
            benchmark::RegisterBenchmark(name.c_str(), [image, options](benchmark::State& state) {
                encodeWithEncoder(state, image(), options);
            })->ArgName("threads")->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    registerAll();
    return corvane::bench::runQtBenchmarks(argc, argv);
}
