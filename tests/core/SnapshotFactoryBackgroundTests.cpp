/*
 * Renders backgrounds through SnapshotFactory and checks single pixels, so the expectations rest
 * on geometry worked out by hand, not on stored pictures. A typical test copies a plain red fill,
 * changes a few attributes and renders again through a helper that demands an image. No image and
 * a transparent image are separate outcomes here: the first comes of a background turned off or a
 * size too small, the second of a fill that has nothing to paint. The end points of axial
 * gradients are also checked directly, without rendering.
 */
#include "CorvaneCore/snapshot/BackgroundBitmapPainter.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"
#include "tests/core/SnapshotTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace corvane {
namespace {

using BackgroundType = BackgroundAttributes::BackgroundType;
using GradientType = GradientAttributes::GradientType;

// Returned by value, so a test can change its copy freely. The flag matters as much as the colour:
// without drawBackground the factory gives no image at all.
SnapshotAttributes colouredBackground()
{
    SnapshotAttributes attributes;
    attributes.drawBackground = true;
    attributes.backgroundAttributes.type = BackgroundType::color;
    attributes.backgroundAttributes.color = Color::hex("#FF0000");
    return attributes;
}

// Two offsets for two colours keep them paired; a test that wants them unpaired clears the offsets
// afterwards.
GradientAttributes redToBlue(GradientType type, std::uint64_t angle)
{
    GradientAttributes gradient;
    gradient.type = type;
    gradient.colors = {Color::hex("#FF0000"), Color::hex("#0000FF")};
    gradient.offsets = {0, 1};
    gradient.angle = angle;
    return gradient;
}

// EXPECT_TRUE is used because gtest's ASSERT macros cannot return from a function with a result.
// If the factory gives nothing, the test is marked failed and goes on with a null image instead of
// reading an empty optional.
QImage background(const SnapshotAttributes& attributes, wren::Size size = {600, 400})
{
    const auto image = SnapshotFactory(attributes).backgroundImage(size);
    EXPECT_TRUE(image.has_value());
    return image.value_or(QImage());
}

TEST(SnapshotFactoryBackground, ColourWithWindowFrame)
{
    auto attributes = colouredBackground();
    attributes.drawIntermediate = true;
    attributes.intermediateAttributes.color = Color::hex("#00FF00");
    attributes.intermediateAttributes.useThemeColor = true; // not read here
    attributes.intermediateAttributes.drawButtons = true;
    attributes.imageAttributes.borderAttributes.cornerRadius = 20; // does not move the buttons here
    const auto image = background(attributes);
    ASSERT_EQ(image.size(), QSize(600, 400));
    EXPECT_TRUE(sameColor(canvasPixel(image, 0, 0), hexColor("#FF0000")));
    // These four samples pin the frame's edges to the pixel: it begins at 20 and ends at 600 - 20
    // = 580 across and 400 - 20 = 380 in height, so 579, 379 is still green and 580, 380 is red
    // again.
    EXPECT_TRUE(sameColor(canvasPixel(image, 19, 200), hexColor("#FF0000")));
    EXPECT_TRUE(sameColor(canvasPixel(image, 20, 200), hexColor("#00FF00")));
    EXPECT_TRUE(sameColor(canvasPixel(image, 579, 379), hexColor("#00FF00")));
    EXPECT_TRUE(sameColor(canvasPixel(image, 580, 380), hexColor("#FF0000")));
    // The frame's top is at 380: the first circle spans 32...44 across and 360...368 upward.
    EXPECT_TRUE(sameColor(canvasPixel(image, 38, 362), hexColor("#ff5e5a")));
    // The other buttons are sampled at the same height, each 16 further along: 38, 54, 70.
    EXPECT_TRUE(sameColor(canvasPixel(image, 54, 362), hexColor("#fdbb44")));
    EXPECT_TRUE(sameColor(canvasPixel(image, 70, 362), hexColor("#10c74f")));
}

TEST(SnapshotFactoryBackground, NoBackgroundGivesNoImage)
{
    SnapshotAttributes attributes;
    attributes.drawIntermediate = true;
    // A window frame alone does not bring about an image.
    EXPECT_FALSE(SnapshotFactory(attributes).backgroundImage({600, 400}).has_value());
    // Here the background is on, but a width of 0.5 holds no whole pixel.
    EXPECT_FALSE(SnapshotFactory(colouredBackground()).backgroundImage({0.5, 400}).has_value());
}

TEST(SnapshotFactoryBackground, BorderCornersAndLine)
{
    auto attributes = colouredBackground();
    auto square = background(attributes);
    // The control: an opaque corner without a radius shows that the transparency below comes from
    // the rounding.
    EXPECT_EQ(canvasPixel(square, 0, 0).alpha(), 255);

    attributes.backgroundAttributes.borderAttributes.cornerRadius = 24;
    const auto rounded = background(attributes);
    // With radius 24 the arc at the origin is centred on (24, 24). The point (1, 1) is about 32
    // away and falls outside it, while (12, 12), checked below, is about 17 away and keeps its
    // colour.
    for (const auto& [x, y] : {std::pair{1, 1}, {598, 1}, {1, 398}, {598, 398}})
        EXPECT_EQ(canvasPixel(rounded, x, y).alpha(), 0) << x << ", " << y;
    EXPECT_TRUE(sameColor(canvasPixel(rounded, 300, 1), hexColor("#FF0000")));
    EXPECT_TRUE(sameColor(canvasPixel(rounded, 12, 12), hexColor("#FF0000")));

    // A line 6 wide shows its inner 3 units.
    attributes.backgroundAttributes.borderAttributes.width = 6;
    attributes.backgroundAttributes.borderAttributes.color = Color::hex("#000000");
    const auto bordered = background(attributes);
    EXPECT_TRUE(sameColor(canvasPixel(bordered, 300, 0.5), hexColor("#000000")));
    // 2.5 and 3.5 lie on either side of the line's inner limit at 3; 599.5 is half a unit in from
    // the right edge, so the line shows there too.
    EXPECT_TRUE(sameColor(canvasPixel(bordered, 300, 2.5), hexColor("#000000")));
    EXPECT_TRUE(sameColor(canvasPixel(bordered, 300, 3.5), hexColor("#FF0000")));
    EXPECT_TRUE(sameColor(canvasPixel(bordered, 599.5, 200), hexColor("#000000")));
}

TEST(SnapshotFactoryBackground, GradientsRunFromTheirFirstColour)
{
    struct Case {
        const char* name;
        GradientType type;
        std::uint64_t angle;
        wren::Point red; // where the first colour shows
        wren::Point blue;
    };
    // The first colour starts on the side opposite to the angle's direction, so 180 degrees swaps
    // the ends of 0. An angle past a full turn wraps: 450 - 360 = 90.
    const Case cases[] = {
        {"0 degrees", GradientType::axial, 0, {1, 200}, {598, 200}},
        {"90 degrees", GradientType::axial, 90, {300, 1}, {300, 398}},
        {"450 degrees", GradientType::axial, 450, {300, 1}, {300, 398}},
        {"180 degrees", GradientType::axial, 180, {598, 200}, {1, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto attributes = colouredBackground();
        attributes.backgroundAttributes.type = BackgroundType::gradient;
        attributes.backgroundAttributes.gradientAttributes = redToBlue(c.type, c.angle);
        const auto image = background(attributes);
        // The samples lie one or two units inside the edge, where the colour has already moved a
        // little: at x = 598 about 255 * 2 / 600, or 0.9, of red remains. The tolerance of 6
        // covers that.
        EXPECT_TRUE(sameColor(canvasPixel(image, c.red.x, c.red.y), hexColor("#FF0000"), 6));
        EXPECT_TRUE(sameColor(canvasPixel(image, c.blue.x, c.blue.y), hexColor("#0000FF"), 6));
    }

    // Radial: the first colour at the centre, the last on a circle of radius 600 (beyond the corners).
    auto attributes = colouredBackground();
    attributes.backgroundAttributes.type = BackgroundType::gradient;
    attributes.backgroundAttributes.gradientAttributes = redToBlue(GradientType::radial, 0);
    const auto radial = background(attributes);
    EXPECT_TRUE(sameColor(canvasPixel(radial, 300, 200), hexColor("#FF0000"), 6));
    // This point is the middle of the left edge, 300 from the centre. That is half of the radius
    // 600, hence half of the blue.
    const auto corner = canvasPixel(radial, 0, 200);
    EXPECT_NEAR(corner.blue(), 255 * 0.5, 8);

    // Conic gradients and gradients without colours paint nothing, and offsets that do not pair
    // with the colours spread them evenly.
    attributes.backgroundAttributes.gradientAttributes = redToBlue(GradientType::conic, 0);
    // The helper still insists on an image, so an unpainted gradient must give a transparent one,
    // not none.
    EXPECT_EQ(canvasPixel(background(attributes), 300, 200).alpha(), 0);
    attributes.backgroundAttributes.gradientAttributes = GradientAttributes{};
    EXPECT_EQ(canvasPixel(background(attributes), 300, 200).alpha(), 0);
    // Two colours spread evenly land on 0 and 1, so the ends must look as they do with the offsets
    // given.
    auto unpaired = redToBlue(GradientType::axial, 0);
    unpaired.offsets.clear();
    attributes.backgroundAttributes.gradientAttributes = unpaired;
    const auto spread = background(attributes);
    EXPECT_TRUE(sameColor(canvasPixel(spread, 1, 200), hexColor("#FF0000"), 6));
    EXPECT_TRUE(sameColor(canvasPixel(spread, 598, 200), hexColor("#0000FF"), 6));
}

TEST(SnapshotFactoryBackground, GradientEndPointsLeaveTheRectangle)
{
    struct Case {
        std::uint64_t angle;
        wren::Rect rect;
        wren::Point at; // where the ray at the angle leaves
        wren::Point opposite;
    };
    // The ray starts at the rectangle's centre, so its origin counts: in the third case the centre
    // is 10 + 200 = 210, and 45 degrees reaches 410 on both axes. Without area both points fall on
    // the origin; a NaN there would fail EXPECT_NEAR.
    const Case cases[] = {
        {0, {0, 0, 600, 400}, {600, 200}, {0, 200}},
        {90, {0, 0, 600, 400}, {300, 400}, {300, 0}},
        {45, {10, 10, 400, 400}, {410, 410}, {10, 10}}, // through the corners
        {0, {5, 5, 0, 0}, {5, 5}, {5, 5}},              // no area
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        const auto points = gradientEndPoints(c.angle, c.rect);
        EXPECT_NEAR(points[0].x, c.at.x, 1e-9);
        EXPECT_NEAR(points[0].y, c.at.y, 1e-9);
        EXPECT_NEAR(points[1].x, c.opposite.x, 1e-9);
        EXPECT_NEAR(points[1].y, c.opposite.y, 1e-9);
    }
}

TEST(SnapshotFactoryBackground, PictureCoversAndIsCentred)
{
    // 100 × 50, left half red, right half blue, in 400 × 400: drawn 800 × 400 from (−200, 0), so
    // the middle half of the picture shows.
    QImage picture(100, 50, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::red);
    for (int y = 0; y < 50; ++y)
        for (int x = 50; x < 100; ++x) picture.setPixelColor(x, y, Qt::blue);
    auto attributes = colouredBackground();
    attributes.backgroundAttributes.type = BackgroundType::image;
    attributes.backgroundAttributes.imageAttributes.image = Image(picture);
    const auto image = background(attributes, {400, 400});
    // The scale is the larger of 400 / 100 and 400 / 50, which is 8, so the colours meet at -200 +
    // 50 * 8 = 200. One picture pixel covers 8 units; sampling 10 away from the seam keeps clear
    // of any blending there.
    EXPECT_TRUE(sameColor(canvasPixel(image, 1, 1), hexColor("#FF0000")));
    EXPECT_TRUE(sameColor(canvasPixel(image, 190, 398), hexColor("#FF0000")));
    EXPECT_TRUE(sameColor(canvasPixel(image, 210, 1), hexColor("#0000FF")));
    EXPECT_TRUE(sameColor(canvasPixel(image, 398, 398), hexColor("#0000FF")));

    attributes.backgroundAttributes.imageAttributes.image.reset();
    EXPECT_EQ(canvasPixel(background(attributes, {400, 400}), 200, 200).alpha(), 0);
}

TEST(SnapshotFactoryBackground, DynamicBackgroundsPaintNothing)
{
    auto logger = std::make_shared<wren::MemoryLogger>();
    // Level and logger are shared by the whole process, so the level is kept to be put back. The
    // checks before that are EXPECTs, which do not leave the test early and skip the restoring.
    const auto level = wren::AppLogger::level();
    wren::AppLogger::setLevel(wren::LogLevel::all);
    wren::AppLogger::installLogger(logger);
    auto attributes = colouredBackground();
    attributes.backgroundAttributes.type = BackgroundType::dynamic;
    attributes.backgroundAttributes.borderAttributes.width = 4;
    EXPECT_EQ(canvasPixel(background(attributes), 300, 200).alpha(), 0);
    EXPECT_EQ(canvasPixel(background(attributes), 300, 0).alpha(), 255); // the border still shows
    // The default dynamic type paints nothing silently, so the message looked for below can only
    // come from the next render.
    EXPECT_TRUE(logger->entries().empty());
    attributes.backgroundAttributes.dynamicAttributes.dymanicType = DynamicAttributes::DynamicType::colorsbands;
    // Only the log matters here; the image is dropped.
    background(attributes);
    wren::AppLogger::installLogger(nullptr);
    wren::AppLogger::setLevel(level);
    const auto entries = logger->entries();
    // Other entries may be present at this level, but one must match the whole text, letter for
    // letter.
    EXPECT_TRUE(std::ranges::any_of(entries, [](const auto& entry) {
        return entry.type == wren::MemoryLogger::EntryType::debug &&
               entry.text == "this type of dynamic background is not supprted in legacy SnapshotFactory";
    }));
}

} // namespace
} // namespace corvane
