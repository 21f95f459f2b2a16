/*
 * Checks how a movie frame is decorated with a snapshot look while a video composition is
 * rendered. Small builders make the inputs: a solid red frame, a look with a margin of 20, and a
 * composition request that carries the look inside its instruction. The layer tests pass these to
 * a temporary SnapshotCompositionLayer and examine the image it returns, by extent and by single
 * pixels. The remaining tests call the snapshotlayer functions directly, to pin down which
 * annotations are visible at a given time and how a look is altered before it is applied to a
 * frame.
 */
#include "CorvaneCore/composition/SnapshotCompositionLayer.h"

#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "tests/core/GraphicsImagePixel.h"
#include "tests/platform/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

GraphicsImage frame(int width, int height)
{
    // A new QImage holds uninitialised memory, so the fill has to come before the conversion; it
    // makes the whole frame opaque red.
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::red);
    return GraphicsImage::fromRaster(Raster::fromQImage(image));
}

// The look travels inside the installed instruction, and std::nullopt gives an instruction without
// a look. The request carries no track frames, so the picture to decorate has to be handed to the
// layer separately.
std::shared_ptr<const CompositionRequest> requestWith(std::optional<SnapshotAttributes> attributes,
                                                      RationalTime time = {1, 1})
{
    auto instruction = std::make_shared<CorvaneVideoCompositionInstruction>();
    instruction->snapshotAttributes = std::move(attributes);
    return std::make_shared<CompositionRequest>(time, MediaSize{400, 300},
                                                CorvaneVideoCompositionInstruction::install(instruction),
                                                std::map<TrackId, SharedFrame>{}, nullptr);
}

SnapshotAttributes plainLook()
{
    SnapshotAttributes attributes;
    attributes.imageAttributes.padding = Padding(20);
    attributes.backgroundColor = Color::hex("#ffffff");
    return attributes;
}


TEST(SnapshotCompositionLayer, DecoratesTheFrameOnABlackCanvas)
{
    const GraphicsImage snapshot =
        SnapshotCompositionLayer(requestWith(plainLook()), false, std::nullopt, frame(400, 300)).image();
    // The margin counts on both sides: 400 + 2 × 20 = 440 and 300 + 2 × 20 = 340.
    EXPECT_EQ(snapshot.extent(), (ImageRect{0, 0, 440, 340}));
    // The document's white background colour gives way to black behind movie frames.
    EXPECT_TRUE(near(pixelAt(snapshot, 5, 5), (Rgba8{0, 0, 0, 255}), 1));
    EXPECT_TRUE(near(pixelAt(snapshot, 220, 170), kRed, 2));
}

TEST(SnapshotCompositionLayer, IsLaidOutForTheImposedSize)
{
    const GraphicsImage snapshot =
        SnapshotCompositionLayer(requestWith(plainLook()), false, wren::Size{200, 150}, frame(400, 300)).image();
    // The frame is scaled to the imposed 200 × 150 but the margin stays 20, hence 240 × 190. A
    // margin scaled along with the frame would give 220 × 170.
    EXPECT_EQ(snapshot.extent(), (ImageRect{0, 0, 240, 190}));
}

TEST(SnapshotCompositionLayer, DrawsTheOverlayOnlyWhenNotDrawnYet)
{
    QImage picture(200, 200, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::blue);
    SnapshotAttributes look;
    look.drawOverlay = true;
    look.overlayAttributes.image = Image(picture);
    // The snapshot takes the size of the outer shape, 100 × 100, although the frame is only 60 ×
    // 60 and exactly as large as the inner shape.
    look.overlayAttributes.outerShape = OverlayShape(wren::Rect(50, 50, 100, 100));
    look.overlayAttributes.innerShapes = {OverlayShape(wren::Rect(70, 70, 60, 60))};

    const auto request = requestWith(look);
    const GraphicsImage withOverlay = SnapshotCompositionLayer(request, false, std::nullopt, frame(60, 60)).image();
    EXPECT_EQ(withOverlay.extent(), (ImageRect{0, 0, 100, 100}));
    // With the second argument true the overlay counts as already drawn, so the same request gives
    // the bare 60 × 60 frame even though the look still asks for an overlay.
    const GraphicsImage ignoring = SnapshotCompositionLayer(request, true, std::nullopt, frame(60, 60)).image();
    EXPECT_EQ(ignoring.extent(), (ImageRect{0, 0, 60, 60}));
    EXPECT_TRUE(near(pixelAt(ignoring, 5, 5), kRed, 2));
}

TEST(SnapshotCompositionLayer, GivesTheEmptyImageWithoutLookOrFrame)
{
    // This instruction did not come from CorvaneVideoCompositionInstruction::install, so the layer
    // finds no look in it.
    const auto foreign = std::make_shared<CompositionRequest>(RationalTime{1, 1}, MediaSize{60, 60},
                                                              VideoCompositionInstruction{},
                                                              std::map<TrackId, SharedFrame>{}, nullptr);
    const auto layerImage = [](std::shared_ptr<const CompositionRequest> request, std::optional<GraphicsImage> input) {
        return SnapshotCompositionLayer(std::move(request), false, std::nullopt, std::move(input)).image();
    };
    // Each call spoils one input and keeps the others usable, so a result that is not empty points
    // to the check that failed.
    EXPECT_TRUE(layerImage(requestWith(std::nullopt), frame(60, 60)).isEmpty());
    EXPECT_TRUE(layerImage(foreign, frame(60, 60)).isEmpty());
    EXPECT_TRUE(layerImage(nullptr, frame(60, 60)).isEmpty());
    EXPECT_TRUE(layerImage(requestWith(plainLook()), std::nullopt).isEmpty());
}

AnnotationAttributes annotation(MediaTime start, MediaTime duration)
{
    AnnotationAttributes result;
    result.type = AnnotationType::rectangle;
    result.start = start;
    result.duration = duration;
    return result;
}

TEST(SnapshotCompositionLayerAnnotations, ShowFromTheirStartUpToTheirEnd)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An annotation is visible from its start, inclusive, to start plus duration, exclusive: 2 s
    // with a length of 1 s covers 2 but not 3. The negative duration would end at 2 s before it
    // starts at 3 s; 2.5 s lies between the two and must still show nothing, so the ends are not
    // swapped.
    const struct {
        const char* name;
        AnnotationAttributes annotation;
        RationalTime time;
        bool shown;
    } cases[] = {
        {"before the start", annotation({2, 1}, {1, 1}), {1999, 1000}, false},
        {"at the start", annotation({2, 1}, {1, 1}), {2, 1}, true},
        {"inside", annotation({2, 1}, {1, 1}), {2500, 1000}, true},
        {"at the end", annotation({2, 1}, {1, 1}), {3, 1}, false},
        // Fractions are truncated: 2.9 s starts at 2 s, and 1.9 s lasts 1 s.
        {"fractional start", annotation({2.9, 1}, {1, 1}), {2, 1}, true},
        {"fractional duration", annotation({2, 1}, {1.9, 1}), {3, 1}, false},
        {"start without a time", annotation({nan, 1}, {1, 1}), {2, 1}, false},
        {"negative duration", annotation({3, 1}, {-1, 1}), {2500, 1000}, false},
    };
    // The list holds a single annotation, so the size is 1 when it is shown and 0 when it is
    // filtered out.
    for (const auto& c : cases)
        EXPECT_EQ(snapshotlayer::annotationsShown({c.annotation}, c.time).size(), c.shown ? 1u : 0u) << c.name;
}

TEST(SnapshotCompositionLayerAttributes, AdaptTheLookToTheFrame)
{
    SnapshotAttributes look = plainLook();
    look.drawIntermediate = true;
    look.drawOverlay = true;
    look.imageAttributes.imageEffectsAttributes.rotation = 12;
    look.imageAttributes.imageEffectsAttributes.perpectivePoint = {0.5, -0.25};
    look.annotationsAttributes.hasAnnotations = true;
    look.annotationsAttributes.annotations = {annotation({0, 1}, {1, 1}), annotation({2, 1}, {1, 1})};
    look.annotationsAttributes.redactionAttributes.hideEmail = true;

    // The time 1500/600 is 2.5 s. The first annotation ended at 1 s and the second runs from 2 s
    // to 3 s, so one of the two is left.
    const SnapshotAttributes adapted = snapshotlayer::movieFrameAttributes(look, {1500, 600}, true, false);
    EXPECT_FALSE(adapted.drawIntermediate);
    EXPECT_TRUE(adapted.drawOverlay);
    ASSERT_TRUE(adapted.backgroundColor);
    EXPECT_EQ(adapted.backgroundColor->rgba, (RgbaColor{0, 0, 0, 1}));
    EXPECT_EQ(adapted.backgroundAttributes.dynamicAttributes.time, (MediaTime{1500, 600}));
    EXPECT_EQ(adapted.imageAttributes.imageEffectsAttributes.rotation, 12);
    EXPECT_EQ(adapted.imageAttributes.imageEffectsAttributes.perpectivePoint, (wren::Point{0.5, -0.25}));
    // This has to stop the test on failure, because the next check reads element 0.
    ASSERT_EQ(adapted.annotationsAttributes.annotations.size(), 1u);
    EXPECT_EQ(adapted.annotationsAttributes.annotations[0].start, (MediaTime{2, 1}));
    EXPECT_FALSE(adapted.annotationsAttributes.redactionAttributes.hideEmail);
    EXPECT_EQ(adapted.imageAttributes.padding, look.imageAttributes.padding);

    // With both flags reversed the overlay is switched off and rotation and perspective go back to
    // zero, though the look itself still has them set.
    const SnapshotAttributes flat = snapshotlayer::movieFrameAttributes(look, {1500, 600}, false, true);
    EXPECT_FALSE(flat.drawOverlay);
    EXPECT_EQ(flat.imageAttributes.imageEffectsAttributes.rotation, 0);
    EXPECT_EQ(flat.imageAttributes.imageEffectsAttributes.perpectivePoint, (wren::Point{0, 0}));

    // Without annotations switched on, the list is passed on as it is.
    look.annotationsAttributes.hasAnnotations = false;
    const SnapshotAttributes untouched = snapshotlayer::movieFrameAttributes(look, {1500, 600}, true, false);
    EXPECT_EQ(untouched.annotationsAttributes.annotations.size(), 2u);
}

} // namespace
} // namespace corvane
