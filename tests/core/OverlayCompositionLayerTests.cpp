/*
 * Checks the four outcomes of asking an OverlayCompositionLayer for its image: the frame placed in
 * the overlay picture, the frame handed back untouched, no image, or an empty image. The helpers
 * build a request, whose instruction carries the look, and a red frame at a recognisable offset.
 * The tests tell the outcomes apart by extent, pixel colour and the difference between nullopt and
 * an empty image. The mapped rectangle is read from the layer after image() has run, so those
 * tests keep the layer in a variable.
 */
#include "CorvaneCore/composition/OverlayCompositionLayer.h"

#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "tests/core/GraphicsImagePixel.h"
#include "tests/core/WindowOverlayLook.h"
#include "tests/platform/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>

namespace corvane {
namespace {


// Passing nullopt builds an instruction of the expected kind that carries no look. The track map
// is empty, since the layer gets its frame as a separate argument.
std::shared_ptr<const CompositionRequest> requestWith(std::optional<SnapshotAttributes> attributes)
{
    auto instruction = std::make_shared<CorvaneVideoCompositionInstruction>();
    instruction->snapshotAttributes = std::move(attributes);
    return std::make_shared<CompositionRequest>(RationalTime{1, 1}, MediaSize{60, 60},
                                                CorvaneVideoCompositionInstruction::install(instruction),
                                                std::map<TrackId, SharedFrame>{}, nullptr);
}

// A red frame of 60 × 60 away from the origin, so that a frame handed back unchanged is told by
// its extent.
GraphicsImage frame()
{
    QImage image(60, 60, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::red);
    return GraphicsImage::fromRaster(Raster::fromQImage(image)).translated(7, 9);
}


TEST(OverlayCompositionLayer, PlacesTheFrameIntoThePictureAtTheOrigin)
{
    OverlayCompositionLayer layer(requestWith(testing::windowOverlayLook()), frame());
    // The rectangle is empty until image() fills it, so reading it before that call tells nothing
    // about the placement.
    EXPECT_EQ(layer.imageExtend(), ImageRect{});
    const std::optional<GraphicsImage> placed = layer.image();
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->extent(), (ImageRect{0, 0, 100, 100}));
    // The mapped frame in the shapes' coordinates, before the move to the origin.
    const ImageRect extend = layer.imageExtend();
    EXPECT_NEAR(extend.x, 70, 1);
    EXPECT_NEAR(extend.y, 70, 1);
    EXPECT_NEAR(extend.width, 60, 1);
    EXPECT_NEAR(extend.height, 60, 1);
    // The outer rectangle starts at x = 50, so the frame mapped to 70..130 lies at 20..80 across
    // the placed picture. Pixel 3 therefore still shows the blue picture and pixel 50 the red
    // frame.
    EXPECT_TRUE(near(pixelAt(*placed, 3, 3), kBlue, 2));
    EXPECT_TRUE(near(pixelAt(*placed, 50, 50), kRed, 2));
}

TEST(OverlayCompositionLayer, HandsTheFrameBackWhenTheOverlayCannotBeDrawn)
{
    // Each entry breaks one precondition of drawing and leaves the rest of the look valid, so a
    // failure points to a single check.
    const struct {
        const char* name;
        std::function<void(SnapshotAttributes&)> change;
    } cases[] = {
        {"overlay switched off", [](SnapshotAttributes& a) { a.drawOverlay = false; }},
        {"picture absent", [](SnapshotAttributes& a) { a.overlayAttributes.image.reset(); }},
        {"picture without pixels", [](SnapshotAttributes& a) { a.overlayAttributes.image = Image(); }},
        {"zero outer rectangle", [](SnapshotAttributes& a) { a.overlayAttributes.outerShape = OverlayShape(); }},
        {"no inner shape", [](SnapshotAttributes& a) { a.overlayAttributes.innerShapes.clear(); }},
        // An outer rectangle without width crops the picture to nothing; the frame must survive it.
        {"outer rectangle without width",
         [](SnapshotAttributes& a) { a.overlayAttributes.outerShape.bottomRight.x = 50; }},
    };
    for (const auto& c : cases) {
        // A fresh look for each case keeps the change of one case from leaking into the next.
        SnapshotAttributes attributes = testing::windowOverlayLook();
        c.change(attributes);
        OverlayCompositionLayer layer(requestWith(attributes), frame());
        const std::optional<GraphicsImage> result = layer.image();
        ASSERT_TRUE(result) << c.name;
        // The offset of (7, 9) must survive too: a frame moved to the origin would have the right
        // size but the wrong extent.
        EXPECT_EQ(result->extent(), (ImageRect{7, 9, 60, 60})) << c.name;
        EXPECT_EQ(layer.imageExtend(), ImageRect{}) << c.name;
    }
}

TEST(OverlayCompositionLayer, GivesNoneWithoutFrameAndEmptyWithoutLook)
{
    EXPECT_FALSE(OverlayCompositionLayer(requestWith(testing::windowOverlayLook()), std::nullopt).image());

    const auto foreign = std::make_shared<CompositionRequest>(RationalTime{1, 1}, MediaSize{60, 60},
                                                              VideoCompositionInstruction{},
                                                              std::map<TrackId, SharedFrame>{}, nullptr);
    // Three ways to have no look: the right instruction without attributes, an instruction of the
    // base type, and no request at all. Each runs with and without a frame, which makes six
    // combinations.
    const std::shared_ptr<const CompositionRequest> requests[] = {requestWith(std::nullopt), foreign, nullptr};
    for (const auto& request : requests) {
        // An empty image even without a frame: the look is checked first.
        for (const std::optional<GraphicsImage>& input : {std::optional<GraphicsImage>(frame()),
                                                          std::optional<GraphicsImage>()}) {
            const std::optional<GraphicsImage> result = OverlayCompositionLayer(request, input).image();
            // The result must hold a value that is an empty image. A nullopt here would mean a
            // missing frame, which is the other outcome tested above.
            ASSERT_TRUE(result);
            EXPECT_TRUE(result->isEmpty());
        }
    }
}

} // namespace
} // namespace corvane
