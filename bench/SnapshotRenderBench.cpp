// Still snapshots rendered to PNG bytes, stage by stage, for two cases: a 40-line C++ snippet with
// the built-in "default" preset, and a 2880x1800 screenshot on a gradient background with a border
// and a blurred shadow. Each stage calls what SnapshotFactory calls, on inputs made once by the
// stage before it, so the stages add up to the whole, which goes through the factory's public road
// (SnapshotFactory::snapshot, then pngData). Run with --benchmark_repetitions to see the spread.
// Every render node takes fresh canvas-sized rasters, so the figures follow the allocator's state:
// the code case runs first, as in a fresh process, and runs in one process compare best.
#include "CorvaneCore/imaging/PngData.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/CodeTextFrame.h"
#include "CorvaneCore/snapshot/Layout.h"
#include "CorvaneCore/snapshot/SnapshotBitmap.h"
#include "CorvaneCore/snapshot/SnapshotEngine.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "bench/BenchImages.h"
#include "bench/QtBenchmarks.h"
#include "platform/graphics/GraphicsImage.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdlib>
#include <stdexcept>

namespace {

using namespace corvane;

const QString kSnippet = QStringLiteral(R"(#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace inventory {

// A stock line: what is kept, how many, and the price of one.
struct Item {
    std::string name;
    int quantity = 0;
    double price = 0.0;
};

class Store {
public:
    void add(const Item& item) { items_[item.name] += item.quantity; prices_[item.name] = item.price; }

    bool take(const std::string& name, int count)
    {
        auto found = items_.find(name);
        if (found == items_.end() || found->second < count) return false;
        found->second -= count;
        return true;
    }

    double value() const
    {
        double total = 0.0;
        for (const auto& [name, quantity] : items_) total += quantity * prices_.at(name);
        return total;
    }

private:
    std::map<std::string, int> items_;
    std::map<std::string, double> prices_;
};

} // namespace inventory
)");

// The attributes as SnapshotFactory::snapshot(text) uses them: no overlay on code.
const SnapshotAttributes& codeAttributes()
{
    static const SnapshotAttributes attributes = [] {
        auto value = BuiltInSnapshotAttributes::defaultValue();
        value.textAttributes.language = "cpp";
        value.drawOverlay = false;
        return value;
    }();
    return attributes;
}

// A picture content on a built-in gradient, with a content border and a blurred drop shadow.
const SnapshotAttributes& screenshotAttributes()
{
    static const SnapshotAttributes attributes = [] {
        SnapshotAttributes value;
        value.drawBackground = true;
        value.backgroundAttributes.type = BackgroundAttributes::BackgroundType::gradient;
        const auto gradient = BuiltInGradientAttributes::lookup("axial_luminous-dusk");
        if (!gradient) throw std::runtime_error("no built-in gradient axial_luminous-dusk");
        value.backgroundAttributes.gradientAttributes = *gradient;
        auto& image = value.imageAttributes;
        image.padding = Padding(96);
        image.borderAttributes = BorderAttributes(Color::hex("#FFFFFF"), 4, 16);
        image.drawShadow = true;
        image.shadowAttributes.color = Color::hex("#000000B0");
        image.shadowAttributes.angle = 270;
        image.shadowAttributes.size = 12;
        image.shadowAttributes.blur = 24;
        return value;
    }();
    return attributes;
}

// What the engine gets from the factory: the window frame is already in a code bitmap, and an
// image content never gets one.
SnapshotAttributes withoutFrame(SnapshotAttributes attributes)
{
    attributes.drawIntermediate = false;
    return attributes;
}

QImage makeScreenshot() { return bench::makeScreenshot(); }

const QImage& screenshot()
{
    static const QImage image = makeScreenshot();
    return image;
}

// The stage outputs, made once, that feed the next stage.
const HighlightedText& highlightedCode()
{
    static const HighlightedText text = SnapshotFactory::attributedCode(
        kSnippet, codeAttributes().textAttributes, codeAttributes().resolvedThemeAttributes());
    return text;
}

const QImage& codeBitmap()
{
    static const QImage bitmap = *SnapshotFactory::renderText(kSnippet, codeAttributes());
    return bitmap;
}

Raster engineOutput(const QImage& content, const SnapshotAttributes& attributes)
{
    SnapshotEngine engine(withoutFrame(attributes));
    return *engine.render(GraphicsImage::fromRaster(Raster::fromQImage(content))).render();
}

const QImage& finishedCode()
{
    static const QImage image = engineOutput(codeBitmap(), codeAttributes()).toQImage();
    return image;
}

const QImage& finishedScreenshot()
{
    static const QImage image = engineOutput(screenshot(), screenshotAttributes()).toQImage();
    return image;
}

void setSizeCounters(benchmark::State& state, const QImage& image)
{
    state.counters["width"] = image.width();
    state.counters["height"] = image.height();
}

// Highlighting, through the shared highlighter, as the factory styles its code.
void BM_Code_Highlight(benchmark::State& state)
{
    const auto& attributes = codeAttributes();
    const auto theme = attributes.resolvedThemeAttributes();
    for (auto _ : state)
        benchmark::DoNotOptimize(SnapshotFactory::attributedCode(kSnippet, attributes.textAttributes, theme));
}

// Text layout and drawing of the highlighted code into its bitmap, as SnapshotFactory::renderText
// does after highlighting (the frame is filled; its buttons are left out).
void BM_Code_LayoutAndDraw(benchmark::State& state)
{
    const auto& attributes = codeAttributes();
    const auto frameColor = attributes.resolvedThemeAttributes().backgroundColor.value_or(Color::hex("#000000")).rgba;
    const auto& text = highlightedCode();
    for (auto _ : state) {
        const CodeTextFrame frame(text);
        const Layout layout(attributes, frame.suggestedSize(), attributes.textAttributes.padding);
        const auto rect = layout.intermediateRect.standardized();
        auto bitmap = SnapshotBitmap::make(rect.size.width, rect.size.height);
        bitmap->concatenate(AffineTransform::translation(-rect.minX(), -rect.minY()));
        bitmap->fillRect(rect, frameColor);
        bitmap->concatenate(layout.contentTransform);
        frame.draw(bitmap->painter(), layout.contentRect);
        benchmark::DoNotOptimize(bitmap->finish());
    }
    setSizeCounters(state, codeBitmap());
}

// The factory's whole code bitmap: highlighting, layout, window frame and text.
void BM_Code_TextBitmap(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(SnapshotFactory::renderText(kSnippet, codeAttributes()));
}

void contentToRaster(benchmark::State& state, const QImage& content)
{
    for (auto _ : state) benchmark::DoNotOptimize(Raster::fromQImage(content));
}

// Background, border, corners, shadow and effects: a fresh engine renders to a raster, as every
// factory call makes its own engine.
void engineRender(benchmark::State& state, const QImage& content, const SnapshotAttributes& attributes)
{
    const GraphicsImage image = GraphicsImage::fromRaster(Raster::fromQImage(content));
    const auto engineAttributes = withoutFrame(attributes);
    for (auto _ : state) {
        SnapshotEngine engine(engineAttributes);
        benchmark::DoNotOptimize(engine.render(image).render());
    }
}

void rasterToQImage(benchmark::State& state, const QImage& content, const SnapshotAttributes& attributes)
{
    const Raster raster = engineOutput(content, attributes);
    for (auto _ : state) benchmark::DoNotOptimize(raster.toQImage());
}

void pngEncode(benchmark::State& state, const QImage& finished)
{
    for (auto _ : state) benchmark::DoNotOptimize(pngData(finished));
    state.counters["bytes"] = static_cast<double>(pngData(finished)->size());
    setSizeCounters(state, finished);
}

void BM_Code_ContentToRaster(benchmark::State& state) { contentToRaster(state, codeBitmap()); }
void BM_Code_EngineRender(benchmark::State& state) { engineRender(state, codeBitmap(), codeAttributes()); }
void BM_Code_RasterToQImage(benchmark::State& state) { rasterToQImage(state, codeBitmap(), codeAttributes()); }
void BM_Code_PngEncode(benchmark::State& state) { pngEncode(state, finishedCode()); }

void BM_Code_Whole(benchmark::State& state)
{
    const SnapshotFactory factory(codeAttributes());
    for (auto _ : state) benchmark::DoNotOptimize(pngData(*factory.snapshot(kSnippet)));
}

void BM_Screenshot_ContentToRaster(benchmark::State& state) { contentToRaster(state, screenshot()); }
void BM_Screenshot_EngineRender(benchmark::State& state)
{
    engineRender(state, screenshot(), screenshotAttributes());
}
void BM_Screenshot_RasterToQImage(benchmark::State& state)
{
    rasterToQImage(state, screenshot(), screenshotAttributes());
}
void BM_Screenshot_PngEncode(benchmark::State& state) { pngEncode(state, finishedScreenshot()); }

void BM_Screenshot_Whole(benchmark::State& state)
{
    const SnapshotFactory factory(screenshotAttributes());
    for (auto _ : state) benchmark::DoNotOptimize(pngData(*factory.snapshot(screenshot())));
}

BENCHMARK(BM_Code_Highlight)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Code_LayoutAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Code_TextBitmap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Code_ContentToRaster)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Code_EngineRender)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Code_RasterToQImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Code_PngEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Code_Whole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Screenshot_ContentToRaster)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Screenshot_EngineRender)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Screenshot_RasterToQImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Screenshot_PngEncode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Screenshot_Whole)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    corvane::bench::OffscreenApplication application(argc, argv);
    return corvane::bench::runQtBenchmarks(argc, argv);
}
