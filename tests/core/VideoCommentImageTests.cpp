/*
 * Turns a camera picture into a bubble and checks the result: a region around the face is cut out,
 * scaled to the bubble's size, shaped and ringed by its border, then placed in the render area.
 * Cases start from plainSquareBubble and change a few attributes; bubbleOf then fits these to a
 * 640 × 480 camera and renders. Results are read from the extent or from pixels, where the red
 * mark shows where the centre of the face landed. Rectangles have their origin at the bottom left,
 * with y growing upwards.
 */
#include "CorvaneCore/composition/effects/VideoCommentImage.h"
#include "tests/core/CameraBubbleTesting.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace corvane::testing;

constexpr ImageRect renderArea{0, 0, 1000, 800};

// The same face goes to the camera frame and to the image, so the marks and the crop agree. The
// attributes pass through fitted first, which the circle cases need for their radius. The result
// is empty when there is nothing to draw.
std::optional<GraphicsImage> bubbleOf(const VideoCommentAttributes& attributes, const ImageRect& face = cameraFace)
{
    const GraphicsImage camera = cameraFrame(face);
    return VideoCommentImage(camera, face, attributes.fitted(640, 480), renderArea).render();
}

TEST(VideoCommentImage, CropsAroundTheFaceAndScalesToTheBubbleSize)
{
    // faceSize / zoom around the face centre, 35 % of it below the centre, one pixel added.
    struct Case {
        double zoom;
        ImageRect crop;
        double greenOffset; // how far right of the red mark the green one lands in the bubble
    };
    // Traced for zoom 2 and a face size of 200: the side is 200 / 2 + 1 = 101, and the origin is
    // 320 - 50 = 270 across and 240 - 0.35 * 100 = 205 up.
    const Case cases[] = {
        {1, {220, 170, 201, 201}, 30 * 200.0 / 201},
        {2, {270, 205, 101, 101}, 30 * 200.0 / 101}, // half the face area, magnified twice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        VideoCommentAttributes attributes = plainSquareBubble();
        attributes.zoom = c.zoom;
        EXPECT_EQ(VideoCommentImage(cameraFrame(), cameraFace, attributes, renderArea).cropRect(), c.crop);

        const auto bubble = bubbleOf(attributes);
        ASSERT_TRUE(bubble);
        expectRectNear(bubble->extent(), {0, 0, 200, 200});
        const Raster pixels = rendered(*bubble);
        const auto red = centroid(pixels, isRed);
        const auto green = centroid(pixels, isGreen);
        ASSERT_TRUE(red && green);
        // Bubble pixels per camera pixel. For zoom 1 the red mark at (320, 240) is expected at 100
        // * 200 / 201 = 99.5 across and 70 * 200 / 201 = 69.7 up.
        const double scale = 200 / c.crop.width;
        EXPECT_NEAR(red->x, (320 - c.crop.x) * scale, 1.5);
        EXPECT_NEAR(red->y, (240 - c.crop.y) * scale, 1.5);
        EXPECT_NEAR(green->x - red->x, c.greenOffset, 1.5);
        EXPECT_NEAR(green->y, red->y, 1);
    }
}

TEST(VideoCommentImage, KeepsTheCropInsideTheCameraFrame)
{
    struct Case {
        const char* name;
        ImageRect face;
        wren::Size faceSize;
        ImageRect crop;
    };
    // Before it is moved, the left edge crop starts at 30 - 100 = -70 and goes to 0. The corner
    // crop starts at (510, 380) and goes back to 640 - 201 = 439 and 480 - 201 = 279. The large
    // one starts at (-180, -110), so it ends at (0, 0) and not centred at x = 80.
    const Case cases[] = {
        // Moved right and down: the face then sits off-centre in the bubble.
        {"left edge", {0, 190, 60, 100}, {200, 200}, {0, 170, 201, 201}},
        {"top right corner", {580, 420, 60, 60}, {200, 200}, {439, 279, 201, 201}},
        // Larger than the frame: shrunk to its height with the proportions kept, then moved in.
        {"larger than the frame", cameraFace, {1000, 1000}, {0, 0, 480, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoCommentAttributes attributes = plainSquareBubble();
        attributes.faceSize = c.faceSize;
        const VideoCommentImage image(cameraFrame(c.face), c.face, attributes, renderArea);
        expectRectNear(image.cropRect(), c.crop);
        const auto bubble = image.render();
        ASSERT_TRUE(bubble);
        expectRectNear(bubble->extent(), {0, 0, 200, 200});
    }

    // The face at the left edge shows left of the bubble's centre.
    const auto bubble = bubbleOf(plainSquareBubble(), {0, 190, 60, 100});
    ASSERT_TRUE(bubble);
    const auto red = centroid(rendered(*bubble), isRed);
    ASSERT_TRUE(red);
    // The crop starts at x = 0 and the face centre is at x = 30, so the mark lands at about 29.9
    // and not near the middle at 100.
    EXPECT_NEAR(red->x, 30 * 200.0 / 201, 1.5);
}

TEST(VideoCommentImage, DrawsTheBorderRingInsideTheShape)
{
    const Rgba8 ringColour{255, 255, 0, 255};
    struct Case {
        VideoCommentAttributes::BorderType shape;
        double width;
        ImagePoint onRing;
        ImagePoint inside;
        ImagePoint outsideTheShape; // clear
    };
    // A point with negative coordinates means there is none to probe. In the disc, centred at
    // (100, 100), (100, 4) is 96 from the centre and so on the ring between 90 and 100, (100, 15)
    // is 85 away and shows the camera, and (8, 8) is about 130 away and stays clear.
    const Case cases[] = {
        {VideoCommentAttributes::BorderType::square, 10, {5, 100}, {15, 100}, {-1, -1}},
        {VideoCommentAttributes::BorderType::square, 0, {-1, -1}, {1, 1}, {-1, -1}}, // radius 0: sharp corner
        // Fitted to radius 100 for the 200-pixel bubble: a disc with a ring.
        {VideoCommentAttributes::BorderType::circle, 10, {100, 4}, {100, 15}, {8, 8}},
        {VideoCommentAttributes::BorderType::circle, 0, {-1, -1}, {100, 2}, {8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(toText(c.shape)) + " " + std::to_string(c.width));
        VideoCommentAttributes attributes = plainSquareBubble();
        attributes.borderType = c.shape;
        attributes.borderAttributes.width = c.width;
        attributes.borderAttributes.color = Color(RgbaColor{1, 1, 0, 1});
        const auto bubble = bubbleOf(attributes);
        ASSERT_TRUE(bubble);
        const Raster pixels = rendered(*bubble);
        if (c.onRing.x >= 0) {
            EXPECT_EQ(pixels.pixel(int(c.onRing.x), int(c.onRing.y)), ringColour);
        } else {
            // With width 0 the whole bubble is searched, since a single probe could miss a stray
            // ring.
            EXPECT_FALSE(centroid(pixels, [&](const Rgba8& p) { return p == ringColour; })) << "no ring at all";
        }
        EXPECT_EQ(pixels.pixel(int(c.inside.x), int(c.inside.y)), cameraGrey);
        if (c.outsideTheShape.x >= 0) {
            EXPECT_EQ(pixels.pixel(int(c.outsideTheShape.x), int(c.outsideTheShape.y)).a, 0);
        }
    }
}

TEST(VideoCommentImage, SitsAtEachOfTheNinePositionsWithItsPaddings)
{
    struct Case {
        Position position;
        ImagePoint origin;
    };
    // Paddings top 10, leading 20, bottom 30, trailing 40 in a 1000 × 800 area; bubble 200 × 200.
    const Case cases[] = {
        {Position::topLeft, {20, 590}},    {Position::topCenter, {400, 590}},    {Position::topRight, {760, 590}},
        {Position::middleLeft, {20, 300}}, {Position::middleCenter, {400, 300}}, {Position::middleRight, {760, 300}},
        {Position::bottomLeft, {20, 30}},  {Position::bottomCenter, {400, 30}},  {Position::bottomRight, {760, 30}},
    };
    // Top is 800 - 10 - 200 = 590 and right is 1000 - 40 - 200 = 760. Centred axes ignore the
    // paddings: (1000 - 200) / 2 = 400, where centring between the paddings would give 390.
    for (const Case& c : cases) {
        SCOPED_TRACE(toText(c.position));
        VideoCommentAttributes attributes = plainSquareBubble();
        attributes.padding = Padding(10, 20, 30, 40);
        attributes.position = c.position;
        const auto bubble = bubbleOf(attributes);
        ASSERT_TRUE(bubble);
        expectRectNear(bubble->extent(), {c.origin.x, c.origin.y, 200, 200});
    }
}

TEST(VideoCommentImage, GivesNoBubbleWithoutSomethingToDraw)
{
    VideoCommentAttributes noSize = plainSquareBubble();
    noSize.size = {0, 200};
    VideoCommentAttributes noZoom = plainSquareBubble();
    noZoom.zoom = 0;
    EXPECT_FALSE(bubbleOf(noSize));
    EXPECT_FALSE(bubbleOf(noZoom));
    // Built directly, because bubbleOf would supply a camera frame.
    EXPECT_FALSE(VideoCommentImage(GraphicsImage(), cameraFace, plainSquareBubble(), renderArea).render());
}

TEST(VideoCommentImage, PlainBubbleFitsTheMovieAttributesToTheCameraFrame)
{
    VideoCommentAttributes attributes = plainSquareBubble();
    attributes.borderType = VideoCommentAttributes::BorderType::rectangle;
    attributes.size = {400, 400};
    // A 4:3 frame makes a 400 × 300 bubble.
    const auto bubble = plainVideoCommentBubble(cameraFrame(), cameraFace, attributes, {1000, 800});
    ASSERT_TRUE(bubble);
    // The width of 400 is kept and the height follows the frame: 400 * 480 / 640 = 300.
    expectRectNear(bubble->extent(), {0, 0, 400, 300});
}

} // namespace
} // namespace corvane
