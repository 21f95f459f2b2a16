// PNG encoding: Qt's writer beside our encoder with each row filter and compression level, on a
// desktop screenshot (opaque, and framed as an image snapshot) and on code snapshots, all
// premultiplied RGBA8 as the renderer hands them over. The "bytes" counter is the PNG's size and "size_vs_qt" its ratio to the size of Qt's PNG
// of the same image. The "threads" argument sets OpenCV's thread count, on which the encoder
// filters rows (it compresses on one thread); Qt's writer runs on one thread. Run with
// --benchmark_repetitions to see the spread.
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

const QStringList kCodeLines = {
    QStringLiteral("#include <algorithm>"),
    QStringLiteral("#include <map>"),
    QStringLiteral(""),
    QStringLiteral("namespace inventory {"),
    QStringLiteral(""),
    QStringLiteral("// A stock line: what is kept, how many, and the price of one."),
    QStringLiteral("struct Item {"),
    QStringLiteral("    std::string name;"),
    QStringLiteral("    int quantity = 0;"),
    QStringLiteral("    double price = 0.0;"),
    QStringLiteral("};"),
    QStringLiteral(""),
    QStringLiteral("bool Store::take(const std::string& name, int count)"),
    QStringLiteral("{"),
    QStringLiteral("    auto found = items_.find(name);"),
    QStringLiteral("    if (found == items_.end() || found->second < count) return false;"),
    QStringLiteral("    found->second -= count;"),
    QStringLiteral("    return true;"),
    QStringLiteral("}"),
    QStringLiteral(""),
    QStringLiteral("double Store::value() const"),
    QStringLiteral("{"),
    QStringLiteral("    double total = 0.0;"),
    QStringLiteral("    for (const auto& [name, quantity] : items_) total += quantity * prices_.at(name);"),
    QStringLiteral("    return total;"),
    QStringLiteral("}"),
    QStringLiteral(""),
};

// A photograph stand-in: smooth shapes of colour with fine grain.
void paintPhoto(QImage& image, const QRect& area)
{
    QRandomGenerator random(7);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const double u = (x - area.left()) / 180.0, v = (y - area.top()) / 140.0;
            const double base = 0.5 + 0.25 * std::sin(u) * std::cos(v) + 0.2 * std::sin(0.3 * u + 0.7 * v);
            const int grain = static_cast<int>(random.bounded(13)) - 6;
            const auto channel = [&](double tint) {
                return static_cast<std::uint8_t>(std::clamp(static_cast<int>(255 * base * tint) + grain, 0, 255));
            };
            std::uint8_t* pixel = row + 4 * x;
            pixel[0] = channel(1.0);
            pixel[1] = channel(0.85);
            pixel[2] = channel(0.6);
            pixel[3] = 255;
        }
    }
}

// A 2880x1800 desktop: a gradient wallpaper, glowing discs, windows of text, a photo, a dock.
QImage makeScreenshot()
{
    QImage image(2880, 1800, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wallpaper(0, 0, 2880, 1800);
    wallpaper.setColorAt(0, QColor(30, 60, 120));
    wallpaper.setColorAt(0.5, QColor(140, 80, 160));
    wallpaper.setColorAt(1, QColor(240, 170, 90));
    painter.fillRect(image.rect(), wallpaper);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 10; ++i) {
        const QPointF centre(250 + i * 260, 260 + (i % 4) * 380);
        QRadialGradient glow(centre, 200);
        glow.setColorAt(0, QColor::fromHsv((i * 36) % 360, 180, 255, 190));
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        painter.setBrush(glow);
        painter.drawEllipse(centre, 200, 200);
    }
    painter.fillRect(0, 0, 2880, 48, QColor(236, 236, 236));
    painter.setPen(QColor(30, 30, 30));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
    painter.drawText(QPointF(40, 34), QStringLiteral("Files   Edit   View   Go   Window   Help"));
    for (int w = 0; w < 3; ++w) {
        const QRectF window(120 + w * 700, 160 + w * 220, 1400, 900);
        painter.setPen(QPen(QColor(90, 90, 90), 2));
        painter.setBrush(w == 1 ? QColor(40, 44, 52) : QColor(250, 250, 252));
        painter.drawRoundedRect(window, 16, 16);
        painter.fillRect(QRectF(window.left() + 1, window.top() + 1, window.width() - 2, 52), QColor(225, 225, 230));
        const QColor ink = w == 1 ? QColor(200, 205, 215) : QColor(40, 40, 40);
        painter.setFont(QFont(w == 1 ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"), 15));
        for (int line = 0; line < 22; ++line) {
            painter.setPen(line % 5 == 0 ? QColor(200, 80, 60) : ink);
            painter.drawText(QPointF(window.left() + 32, window.top() + 100 + line * 36),
                             kCodeLines[(line + 3 * w) % kCodeLines.size()]);
        }
    }
    painter.end();
    paintPhoto(image, QRect(1900, 900, 880, 720));
    QPainter dock(&image);
    dock.setRenderHint(QPainter::Antialiasing);
    dock.setPen(Qt::NoPen);
    dock.setBrush(QColor(255, 255, 255, 90));
    dock.drawRoundedRect(QRectF(840, 1660, 1200, 120), 28, 28);
    for (int icon = 0; icon < 12; ++icon) {
        dock.setBrush(QColor::fromHsv(icon * 30, 200, 230));
        dock.drawRoundedRect(QRectF(880 + icon * 96, 1680, 80, 80), 18, 18);
    }
    return image;
}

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
    // Fonts need a Qt application; no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
