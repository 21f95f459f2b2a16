/*
 * Compares decorated frames drawn through a backdrop cache with the same frames drawn without one.
 * The uncached layer is the reference, so the tests need no stored pictures: a request carrying a
 * look, a frame and a size go into two layers, and their rendered pixels may differ by one level
 * at most. One cache is then kept across changing looks, sizes, silhouettes, times and threads,
 * where a backdrop served for the wrong frame would show as a difference. The last test calls the
 * cache directly and counts how often the image is made.
 */
#include "CorvaneCore/composition/SnapshotBackdropCache.h"
#include "CorvaneCore/composition/SnapshotCompositionLayer.h"

#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "tests/platform/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <future>

namespace corvane {
namespace {

// A frame with detail: a diagonal ramp and a disc, opaque unless a colour with alpha is given.
GraphicsImage patternFrame(int width, int height, QColor disc = QColor(20, 160, 90))
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    // Red grows with x and green with y, so a shifted or flipped frame shows in the comparison: at
    // x = 80 of 160, red is 80 * 255 / 160 = 127.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor(x * 255 / width, y * 255 / height, 120));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source mode replaces the ramp's pixels, alpha included. With the default mode a transparent
    // disc would leave the ramp as it was, and the frame would have no hole.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QPointF(width * 0.6, height * 0.4), height * 0.3, height * 0.3);
    // The painter has to be finished before the image it draws on is read.
    painter.end();
    return GraphicsImage::fromRaster(Raster::fromQImage(image));
}

// The frame as the zoom effect leaves it: scaled about its centre, not cropped.
GraphicsImage zoomed(const GraphicsImage& frame, double scale)
{
    const ImageRect extent = frame.extent();
    // Only width and height enter the centre, so the frame is taken to start at the origin. A 160
    // x 90 frame at scale 2 then covers 320 x 180 from (-80, -45).
    const double cx = extent.width / 2, cy = extent.height / 2;
    return frame.transformed(AffineTransform::translation(-cx, -cy)
                                 .then(AffineTransform::scale(scale, scale))
                                 .then(AffineTransform::translation(cx, cy)));
}

// The look the other cases start from: gradient, padding, border and a blurred shadow together, so
// that the backdrop has several parts that could go stale.
SnapshotAttributes decoratedLook()
{
    SnapshotAttributes look;
    look.drawBackground = true;
    look.backgroundAttributes.type = BackgroundAttributes::BackgroundType::gradient;
    look.backgroundAttributes.gradientAttributes = *BuiltInGradientAttributes::lookup("axial_luminous-dusk");
    look.imageAttributes.padding = Padding(12, 20, 12, 20);
    look.imageAttributes.borderAttributes = BorderAttributes(Color::hex("#FFFFFF"), 3, 8);
    look.imageAttributes.drawShadow = true;
    look.imageAttributes.shadowAttributes.color = Color::hex("#000000B0");
    look.imageAttributes.shadowAttributes.blur = 9;
    return look;
}

std::shared_ptr<const CompositionRequest> requestFor(std::shared_ptr<const CorvaneVideoCompositionInstruction> payload,
                                                     RationalTime time = {1, 1})
{
    // The canvas of 200 x 120 is larger than the usual 160 x 90 frame. The map of source frames
    // stays empty because the tests hand the frame to the layer themselves.
    return std::make_shared<CompositionRequest>(time, MediaSize{200, 120},
                                                CorvaneVideoCompositionInstruction::install(std::move(payload)),
                                                std::map<TrackId, SharedFrame>{}, nullptr);
}

std::shared_ptr<const CorvaneVideoCompositionInstruction> instructionWith(const SnapshotAttributes& look)
{
    // Each call makes a new instruction, so two looks are never carried by the same object.
    auto instruction = std::make_shared<CorvaneVideoCompositionInstruction>();
    instruction->snapshotAttributes = look;
    return instruction;
}

// Expects the two decorated frames to have the same extent and pixels within one level.
void expectSameFrame(const GraphicsImage& cached, const GraphicsImage& plain, const std::string& what)
{
    // A failed ASSERT leaves only this helper; the calling test goes on with its next frame.
    ASSERT_EQ(cached.extent(), plain.extent()) << what;
    const auto a = cached.render();
    const auto b = plain.render();
    ASSERT_TRUE(a && b) << what;
    // The largest difference over all four channels of all pixels is kept, so a single bad pixel
    // is enough to fail and is not averaged away.
    int worst = 0;
    for (int y = 0; y < a->height(); ++y)
        for (int x = 0; x < a->width() * 4; ++x) worst = std::max(worst, std::abs(a->row(y)[x] - b->row(y)[x]));
    EXPECT_LE(worst, 1) << what;
}

struct Frame {
    const char* name;
    SnapshotAttributes look;
    GraphicsImage input;
    // Matches the extent of the usual frame, so a case names a size only when the layout should
    // differ from the input.
    wren::Size size{160, 90};
};

std::vector<Frame> frames()
{
    // Every look below is a fresh decorated look with one aspect changed, which ties a failure to
    // that aspect through the name of its case.
    SnapshotAttributes offsetShadow = decoratedLook();
    offsetShadow.imageAttributes.shadowAttributes.size = 6;
    offsetShadow.imageAttributes.shadowAttributes.angle = -60;
    offsetShadow.imageAttributes.shadowAttributes.blur = 3;
    SnapshotAttributes turned = decoratedLook();
    turned.imageAttributes.imageEffectsAttributes.rotation = 7;
    turned.imageAttributes.imageEffectsAttributes.perpectivePoint = {0.3, -0.2};
    SnapshotAttributes unshadowed = decoratedLook();
    unshadowed.imageAttributes.drawShadow = false;
    SnapshotAttributes plainColour = decoratedLook();
    plainColour.backgroundAttributes.type = BackgroundAttributes::BackgroundType::color;
    plainColour.backgroundAttributes.color = Color::hex("#3366CC");
    plainColour.backgroundAttributes.borderAttributes = BorderAttributes(Color::hex("#FFCC00"), 4, 10);

    const GraphicsImage frame = patternFrame(160, 90);
    return {
        {"shadowed opaque frame", decoratedLook(), frame},
        {"shadow at a distance", offsetShadow, frame},
        {"turned and tilted", turned, frame},
        {"without a shadow", unshadowed, frame},
        {"coloured background with a border", plainColour, frame},
        {"frame with see-through parts", decoratedLook(), patternFrame(160, 90, QColor(20, 160, 90, 100))},
        {"frame laid out smaller than it is", decoratedLook(), frame, {120, 68}},
        {"zoomed over the whole canvas", decoratedLook(), zoomed(frame, 2)},
        {"zoomed with see-through parts", decoratedLook(), zoomed(patternFrame(160, 90, Qt::transparent), 2)},
        {"zoomed in part", decoratedLook(), zoomed(frame, 1.05)},
    };
}

TEST(SnapshotBackdropCache, GivesTheFramesOfTheUncachedLayer)
{
    for (const Frame& frame : frames()) {
        const auto request = requestFor(instructionWith(frame.look));
        const GraphicsImage plain = SnapshotCompositionLayer(request, false, frame.size, frame.input).image();
        // A new cache for each case makes sure that the first pass has to build the backdrop and
        // cannot find one from the case before.
        SnapshotBackdropCache cache;
        // The first frame makes the backdrop, the second draws over the kept one.
        for (const char* pass : {"first", "second"})
            expectSameFrame(SnapshotCompositionLayer(request, false, frame.size, frame.input, &cache).image(), plain,
                            std::string(frame.name) + ", " + pass + " frame");
    }
}

TEST(SnapshotBackdropCache, MakesTheBackdropAgainForANewLookFrameSizeOrSilhouette)
{
    // All draws below share this cache, so each one meets what the draw before it left behind.
    SnapshotBackdropCache cache;
    const GraphicsImage frame = patternFrame(160, 90);
    const auto draw = [&](const std::shared_ptr<const CompositionRequest>& request, const GraphicsImage& input,
                          wren::Size size, const char* what) {
        expectSameFrame(SnapshotCompositionLayer(request, false, size, input, &cache).image(),
                        SnapshotCompositionLayer(request, false, size, input).image(), what);
    };
    // This request is used again further down. When it returns with another frame, only the
    // frame's size or its alpha can tell the cache that the backdrop no longer fits.
    const auto first = requestFor(instructionWith(decoratedLook()));
    draw(first, frame, {160, 90}, "first look");

    SnapshotAttributes changed = decoratedLook();
    changed.backgroundAttributes.gradientAttributes = *BuiltInGradientAttributes::lookup("axial_luminous-dusk");
    // The gradient is turned and the shadow blur lowered, so both the background and the shadow of
    // the kept backdrop would be wrong for this look.
    changed.backgroundAttributes.gradientAttributes.angle += 90;
    changed.imageAttributes.shadowAttributes.blur = 4;
    draw(requestFor(instructionWith(changed)), frame, {160, 90}, "changed look");

    const GraphicsImage larger = patternFrame(200, 100);
    draw(first, larger, {200, 100}, "larger frame");
    // Going back to the first look and size must not bring up the backdrop of the larger frame
    // drawn just before.
    draw(first, frame, {160, 90}, "first look again");
    // The same look and size, with a hole in the frame: its shadow changes.
    draw(first, patternFrame(160, 90, Qt::transparent), {160, 90}, "frame with a hole");
    draw(first, patternFrame(160, 90, QColor(0, 0, 0, 60)), {160, 90}, "frame with a see-through disc");
}

TEST(SnapshotBackdropCache, ServesFramesRenderedSideBySide)
{
    // Two looks in turn, as while a change of the settings reaches frames already asked for:
    // the backdrop is made again and again under frames that read it.
    SnapshotAttributes other = decoratedLook();
    other.imageAttributes.shadowAttributes.blur = 4;
    const std::shared_ptr<const CompositionRequest> requests[] = {requestFor(instructionWith(decoratedLook())),
                                                                  requestFor(instructionWith(other))};
    const GraphicsImage frame = patternFrame(160, 90);
    std::vector<Raster> expected;
    // The expected pixels are rendered without a cache and before any thread starts, so the tasks
    // below only read them.
    for (const auto& request : requests)
        expected.push_back(*SnapshotCompositionLayer(request, false, std::nullopt, frame).image().render());

    SnapshotBackdropCache cache;
    std::vector<std::future<bool>> frames;
    // The async policy gives each task its own thread; the default one could put the work off
    // until get() and run it in turn. The index is captured by value because the loop goes on
    // changing it, and even and odd tasks take different looks.
    for (int i = 0; i < 16; ++i)
        frames.push_back(std::async(std::launch::async, [&, i] {
            const auto pixels =
                SnapshotCompositionLayer(requests[i % 2], false, std::nullopt, frame, &cache).image().render();
            // Pixels have to be equal here, without the one level of tolerance allowed in
            // expectSameFrame().
            return pixels && pixels->toQImage() == expected[i % 2].toQImage();
        }));
    // Waiting for every result keeps the cache and the frame, which the tasks hold by reference,
    // alive until the last one is done.
    for (auto& drawn : frames) EXPECT_TRUE(drawn.get());
}

TEST(SnapshotBackdropCache, DrawsADynamicBackgroundAtEachFramesTime)
{
    SnapshotAttributes look = decoratedLook();
    look.backgroundAttributes.type = BackgroundAttributes::BackgroundType::dynamic;
    look.backgroundAttributes.dynamicAttributes.dymanicType = DynamicAttributes::DynamicType::colorsbands;
    const auto instruction = instructionWith(look);
    const GraphicsImage frame = patternFrame(160, 90);
    SnapshotBackdropCache cache;
    std::optional<Raster> earlier;
    // One instruction and one cache serve both times, so a background kept from second 1 would
    // turn up again at second 3.
    for (const RationalTime time : {RationalTime{1, 1}, RationalTime{3, 1}}) {
        const auto request = requestFor(instruction, time);
        const GraphicsImage cached = SnapshotCompositionLayer(request, false, std::nullopt, frame, &cache).image();
        expectSameFrame(cached, SnapshotCompositionLayer(request, false, std::nullopt, frame).image(), "dynamic");
        const auto pixels = cached.render();
        ASSERT_TRUE(pixels);
        // Without this comparison the test would also pass if both layers drew the same unmoving
        // background.
        if (earlier) {
            EXPECT_NE(earlier->toQImage(), pixels->toQImage()) << "the background does not move";
        }
        earlier = *pixels;
    }
}

TEST(SnapshotBackdropCache, KeepsNothingOfAnImageWithoutWholePixels)
{
    SnapshotBackdropCache cache;
    const auto instruction = std::make_shared<CorvaneVideoCompositionInstruction>();
    const SnapshotBackdropCache::Key key{instruction, false, {10, 10}};
    int made = 0;
    // Counts its calls, which tells an image made anew from one that was kept.
    const auto fractional = [&] {
        ++made;
        // A width of 10.5 ends in the middle of a pixel, so the image has no whole-pixel extent.
        return GraphicsImage::constantColor(RgbaColor{1, 0, 0, 1}).cropped(ImageRect{0, 0, 10.5, 10});
    };
    EXPECT_FALSE(cache.backdrop(key, nullptr, fractional));
    EXPECT_FALSE(cache.backdrop(key, nullptr, fractional));
    // The second call with the same key runs the maker again: neither the image nor the failure
    // was stored.
    EXPECT_EQ(made, 2);
}

} // namespace
} // namespace corvane
