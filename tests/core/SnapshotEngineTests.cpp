/*
 * Renders small solid-coloured contents through the snapshot engine and checks the resulting
 * extents and sampled pixels. A test fills a SnapshotAttributes with the one or two features it is
 * about, passes it with a content image to an engine, and probes points just inside or outside the
 * expected edges. The engine works out its layout at the first render, or earlier when prepare is
 * called, and keeps it afterwards, which is why most tests go through a helper that builds a new
 * engine each time. Overlay and background images are also tested on their own, without an engine.
 * Pixel rows count from the bottom in these images, so a small y is near the lower edge.
 */
#include "CorvaneCore/snapshot/SnapshotBackgroundImage.h"
#include "CorvaneCore/snapshot/SnapshotEngine.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "CorvaneCore/snapshot/SnapshotOverlayImage.h"
#include "tests/core/GraphicsImagePixel.h"
#include "tests/core/WindowOverlayLook.h"
#include "tests/platform/GraphicsTestSupport.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>

namespace corvane {
namespace {

const Rgba8 red = kRed;
const Rgba8 green = kGreen;
const Rgba8 blue = kBlue;
const Rgba8 white = kWhite;
const Rgba8 transparent = kClear;

GraphicsImage contentImage(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return GraphicsImage::fromRaster(Raster::fromQImage(image));
}

// Gives an Image, the type that a look stores for logos and background pictures, whereas
// contentImage gives the GraphicsImage that an engine renders.
Image solidPicture(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(color);
    return Image(image);
}


// A macro, so that a failure is reported at the line of the caller. The image argument is
// evaluated once, so a whole render call may be passed. The do/while makes it a single statement
// that can follow a for without braces. An expected colour written with braces needs parentheses
// around it, or the preprocessor splits it at its commas.
#define EXPECT_PIXEL(image, x, y, expected)                                                                            \
    do {                                                                                                               \
        const Rgba8 actualPixel = pixelAt(image, x, y);                                                                \
        EXPECT_TRUE(near(actualPixel, expected, 2))                                                                    \
            << "at (" << (x) << ", " << (y) << "): " << ::testing::PrintToString(actualPixel) << ", expected "         \
            << ::testing::PrintToString(expected);                                                                     \
    } while (false)

// Each call uses a new engine. A shared one would keep the layout of its first content and apply
// it to later ones.
GraphicsImage render(const SnapshotAttributes& attributes, const GraphicsImage& content)
{
    SnapshotEngine engine(attributes);
    return engine.render(content);
}

// Sets the padding and nothing else. Without a background the margin moves the content but is not
// covered by anything, so tests that probe the margin have to add a colour or a background.
SnapshotAttributes withMargin(double padding)
{
    SnapshotAttributes attributes;
    attributes.imageAttributes.padding = Padding(padding);
    return attributes;
}

TEST(SnapshotEngine, ExtentIsTheCanvasOnlyWhereSomethingCoversIt)
{
    const GraphicsImage content = contentImage(400, 300, Qt::red);
    EXPECT_EQ(render(SnapshotAttributes(), content).extent(), (ImageRect{0, 0, 400, 300}));
    // The room around the content is not part of an image without background.
    EXPECT_EQ(render(withMargin(20), content).extent(), (ImageRect{20, 20, 400, 300}));

    SnapshotAttributes coloured = withMargin(20);
    coloured.backgroundColor = Color::hex("#0000FF");
    const GraphicsImage snapshot = render(coloured, content);
    EXPECT_EQ(snapshot.extent(), (ImageRect{0, 0, 440, 340}));
    EXPECT_PIXEL(snapshot, 5, 5, blue);
    // The canvas ends at column 439 and row 339, so this probes the margin at the far corner,
    // opposite the first one.
    EXPECT_PIXEL(snapshot, 435, 335, blue);
    EXPECT_PIXEL(snapshot, 220, 170, red);
}

TEST(SnapshotEngine, CornerRadiusLeavesTheCornersTransparent)
{
    SnapshotAttributes attributes;
    attributes.imageAttributes.borderAttributes.cornerRadius = 40;
    const GraphicsImage snapshot = render(attributes, contentImage(400, 300, Qt::red));
    // The rounding starts from a point 40 in from both edges. Pixel (1, 1) is about 54 away from
    // (40, 40), more than the radius of 40, and so lies outside the curve; the other three mirror
    // it.
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{398, 1}, std::pair{1, 298}, std::pair{398, 298}})
        EXPECT_PIXEL(snapshot, x, y, transparent);
    EXPECT_PIXEL(snapshot, 200, 150, red);
    // As close to the edge as the corner pixels but midway along it, so the rounding must not
    // shave off the straight sides.
    EXPECT_PIXEL(snapshot, 200, 1, red);
}

TEST(SnapshotEngine, BorderCoversTheOuterBandOfTheContent)
{
    SnapshotAttributes attributes;
    attributes.imageAttributes.borderAttributes.width = 5;
    attributes.imageAttributes.borderAttributes.color = Color::hex("#00FF00");
    const GraphicsImage snapshot = render(attributes, contentImage(400, 300, Qt::red));
    // The border is drawn inside the content and does not enlarge it: columns 0 to 4 and rows 295
    // to 299 belong to the band of 5, while column 8 is already content.
    EXPECT_PIXEL(snapshot, 2, 150, green);
    EXPECT_PIXEL(snapshot, 200, 297, green);
    EXPECT_PIXEL(snapshot, 8, 150, red);
}

TEST(SnapshotEngine, BackgroundFillsTheMargins)
{
    SnapshotAttributes attributes = withMargin(20);
    attributes.drawBackground = true;
    attributes.backgroundAttributes.color = Color::hex("#0000FF");
    const GraphicsImage snapshot = render(attributes, contentImage(400, 300, Qt::red));
    EXPECT_EQ(snapshot.extent(), (ImageRect{0, 0, 440, 340}));
    EXPECT_PIXEL(snapshot, 10, 170, blue);
    EXPECT_PIXEL(snapshot, 220, 330, blue);
    EXPECT_PIXEL(snapshot, 220, 170, red);
}

TEST(SnapshotEngine, GradientBackgroundRunsAcrossTheMargins)
{
    SnapshotAttributes attributes = withMargin(20);
    attributes.drawBackground = true;
    attributes.backgroundAttributes.type = BackgroundAttributes::BackgroundType::gradient;
    // A reference into attributes, so the change of angle further down also takes effect in the
    // second render.
    auto& gradient = attributes.backgroundAttributes.gradientAttributes;
    gradient.colors = {Color::hex("#FF0000"), Color::hex("#0000FF")};
    gradient.offsets = {0, 1};
    const GraphicsImage snapshot = render(attributes, contentImage(400, 300, Qt::white));
    // Both samples lie in the margins, since the white content covers columns 20 to 419. One or
    // two pixels from the ends of a 440 wide gradient the colour is still nearly pure, which the
    // limits 240 and 15 allow for.
    const Rgba8 left = pixelAt(snapshot, 1, 170);
    const Rgba8 right = pixelAt(snapshot, 438, 170);
    EXPECT_GT(left.r, 240);
    EXPECT_LT(left.b, 15);
    EXPECT_GT(right.b, 240);
    EXPECT_LT(right.r, 15);

    // An angle of 450 is a quarter turn: the colours run from the bottom to the top.
    gradient.angle = 450;
    const GraphicsImage turned = render(attributes, contentImage(400, 300, Qt::white));
    EXPECT_GT(pixelAt(turned, 220, 1).r, 240);
    EXPECT_GT(pixelAt(turned, 220, 338).b, 240);
}

TEST(SnapshotEngine, ShadowLiesInTheDirectionOfItsAngle)
{
    SnapshotAttributes attributes = withMargin(20);
    attributes.backgroundColor = Color::hex("#FFFFFF");
    attributes.imageAttributes.drawShadow = true;
    // The last pair of digits is the opacity, so this is an opaque black.
    attributes.imageAttributes.shadowAttributes.color = Color::hex("#000000FF");
    attributes.imageAttributes.shadowAttributes.angle = 270;
    attributes.imageAttributes.shadowAttributes.size = 10;
    const GraphicsImage content = contentImage(400, 300, Qt::red);

    const GraphicsImage below = render(attributes, content);
    // The content covers rows 20 to 319. Moved by 10 towards 270 degrees the shadow covers rows 10
    // to 309, so row 15 is black while row 325 in the upper margin stays white. At 90 degrees it
    // covers rows 30 to 329 and the two results change places.
    EXPECT_PIXEL(below, 220, 15, (Rgba8{0, 0, 0, 255}));
    EXPECT_PIXEL(below, 220, 325, white);

    attributes.imageAttributes.shadowAttributes.angle = 90;
    const GraphicsImage above = render(attributes, content);
    EXPECT_PIXEL(above, 220, 325, (Rgba8{0, 0, 0, 255}));
    EXPECT_PIXEL(above, 220, 15, white);

    // Neither distance nor blur: no shadow.
    attributes.imageAttributes.shadowAttributes.size = 0;
    EXPECT_PIXEL(render(attributes, content), 220, 325, white);
}

// An ordinary soft shadow (blur 24, which runs on a reduced copy) under a rounded, bordered
// content on a gradient, compared with its reviewed picture.
TEST(SnapshotEngine, AnOrdinarySoftShadowMatchesItsGolden)
{
    // The canvas is 440 × 320: the content of 320 × 200 with 60 added on each side.
    SnapshotAttributes attributes = withMargin(60);
    attributes.drawBackground = true;
    attributes.backgroundAttributes.type = BackgroundAttributes::BackgroundType::gradient;
    attributes.backgroundAttributes.gradientAttributes.colors = {Color::hex("#1E3C72"), Color::hex("#E96443")};
    attributes.backgroundAttributes.gradientAttributes.offsets = {0, 1};
    attributes.backgroundAttributes.gradientAttributes.angle = 45;
    attributes.backgroundAttributes.borderAttributes.cornerRadius = 20;
    attributes.imageAttributes.borderAttributes = BorderAttributes(Color::hex("#FFFFFF"), 4, 12);
    attributes.imageAttributes.drawShadow = true;
    attributes.imageAttributes.shadowAttributes.color = Color::hex("#000000B0");
    attributes.imageAttributes.shadowAttributes.angle = 270;
    attributes.imageAttributes.shadowAttributes.size = 12;
    attributes.imageAttributes.shadowAttributes.blur = 24;
    EXPECT_TRUE(matchesGolden(render(attributes, contentImage(320, 200, QColor(250, 240, 220))), "snapshot-soft-shadow"));
}

TEST(SnapshotEngine, BlurredShadowWithoutDistanceSpreadsAroundTheContent)
{
    SnapshotAttributes attributes = withMargin(20);
    attributes.backgroundColor = Color::hex("#FFFFFF");
    attributes.imageAttributes.drawShadow = true;
    attributes.imageAttributes.shadowAttributes.blur = 5;
    const GraphicsImage snapshot = render(attributes, contentImage(400, 300, Qt::red));
    // Column 18 is two pixels left of the content. It must be darker than the white background but
    // not black, which tells a blurred edge from a hard one. Column 2, 18 pixels away, is beyond
    // the reach of the blur.
    const Rgba8 beside = pixelAt(snapshot, 18, 170);
    EXPECT_LT(beside.r, 250);
    EXPECT_GT(beside.r, 0);
    EXPECT_PIXEL(snapshot, 2, 170, white);
}

struct LogoCase {
    Position position;
    int x; // a pixel inside the expected logo rectangle
    int y;
};

// GoogleTest prints the parameter through this operator when a case fails. The enumerator's value
// is the index, so the texts have to stand in the order of the enumerators.
std::ostream& operator<<(std::ostream& out, const LogoCase& logoCase)
{
    return out << EnumTexts<Position>::texts[static_cast<std::size_t>(logoCase.position)];
}

class SnapshotEngineLogo : public ::testing::TestWithParam<LogoCase> {};

// Content 400 × 300, room 20, a logo of 40 × 20 with padding 10: a band of 40 below or above.
TEST_P(SnapshotEngineLogo, IsDrawnWherePositioned)
{
    const auto& [position, x, y] = GetParam();
    SnapshotAttributes attributes = withMargin(20);
    attributes.backgroundColor = Color::hex("#FFFFFF");
    attributes.drawLogo = true;
    attributes.logoAttributes.logo = solidPicture(40, 20, Qt::green);
    attributes.logoAttributes.position = position;

    SnapshotEngine engine(attributes);
    const GraphicsImage content = contentImage(400, 300, Qt::red);
    const GraphicsImage snapshot = engine.render(content);
    EXPECT_EQ(snapshot.extent(), (ImageRect{0, 0, 440, 380}));
    EXPECT_PIXEL(snapshot, x, y, green);

    // A prepared engine draws the logo it made ahead.
    SnapshotEngine prepared(attributes);
    // The size given here is that of the content, not of the canvas. It equals the content
    // rendered next, so the logo must land on the same pixel as without preparation.
    prepared.prepare({400, 300});
    EXPECT_PIXEL(prepared.render(content), x, y, green);
}

// The logo band adds 20 + 2 × 10 = 40 to the height, so 340 becomes 380. A logo at the lower left
// covers about columns 10 to 49 and rows 10 to 29, and the upper ones rows 350 to 369. Note that
// middleCenter is expected in the upper band, not in the middle of the picture.
INSTANTIATE_TEST_SUITE_P(Positions, SnapshotEngineLogo,
                         ::testing::Values(LogoCase{Position::bottomLeft, 12, 12}, LogoCase{Position::bottomCenter, 220, 20},
                                           LogoCase{Position::bottomRight, 395, 20}, LogoCase{Position::topLeft, 12, 360},
                                           LogoCase{Position::middleCenter, 220, 360},
                                           LogoCase{Position::topRight, 395, 360}),
                         [](const auto& testCase) {
                             // The returned text becomes part of the test's name, so it must be
                             // unique and made of letters, digits or underscores.
                             return std::string(EnumTexts<Position>::texts[static_cast<std::size_t>(testCase.param.position)]);
                         });


TEST(SnapshotEngineOverlay, IsPlacedByItsOwnOriginOnTheContentRectangle)
{
    // The overlay image starts at its outer shape's corner (50, 50); it used to be moved by the
    // content's origin instead, which left it half outside the canvas.
    const GraphicsImage snapshot = render(testing::windowOverlayLook(), contentImage(400, 300, Qt::red));
    // The canvas is as large as the outer shape, whose corner becomes the origin. The window then
    // covers 20 to 79 in both directions, and the fitted content leaves 7.5 rows free at its lower
    // and upper edges; row 24 is in the lower gap.
    EXPECT_EQ(snapshot.extent(), (ImageRect{0, 0, 100, 100}));
    EXPECT_PIXEL(snapshot, 3, 3, blue);
    EXPECT_PIXEL(snapshot, 96, 96, blue);
    EXPECT_PIXEL(snapshot, 50, 50, red);
    // The content is fitted to 60 × 45 in the 60 × 60 window, with the back colour above and below.
    EXPECT_PIXEL(snapshot, 50, 24, (Rgba8{0, 0, 0, 255}));
}

TEST(SnapshotEngineOverlay, IsScaledOntoALargerContentRectangle)
{
    SnapshotAttributes attributes = testing::windowOverlayLook();
    // The overlay grows from 100 to 200, so its frame doubles from 20 to 40 pixels; (20, 20) is in
    // the middle of that frame and (100, 100) in the middle of the window.
    attributes.imageSize = "w=200,h=200";
    const GraphicsImage snapshot = render(attributes, contentImage(400, 300, Qt::red));
    EXPECT_EQ(snapshot.extent(), (ImageRect{0, 0, 200, 200}));
    EXPECT_PIXEL(snapshot, 20, 20, blue);
    EXPECT_PIXEL(snapshot, 100, 100, red);
}

TEST(SnapshotOverlayImage, ShowsTheContentOnlyInTheFirstInnerShape)
{
    SnapshotAttributes attributes = testing::windowOverlayLook();
    auto& overlay = attributes.overlayAttributes;
    const GraphicsImage content = contentImage(200, 100, Qt::red);

    overlay.innerShapes = {};
    const auto withoutShapes = overlayImage(overlay, content);
    ASSERT_TRUE(withoutShapes);
    // Called directly, overlayImage keeps the coordinates of the overlay picture, so the extent
    // starts at (50, 50). The engine is what moves it to the origin.
    EXPECT_EQ(withoutShapes->extent(), (ImageRect{50, 50, 100, 100}));
    EXPECT_PIXEL(*withoutShapes, 100, 100, transparent);

    // The second shape is there to be ignored: the mapped rectangle must be that of the first. The
    // content of 200 × 100 is fitted to 60 × 30 and covers rows 85 to 114, so row 72 is inside the
    // window but shows the back colour.
    overlay.innerShapes = {OverlayShape(wren::Rect(70, 70, 60, 60)), OverlayShape(wren::Rect(50, 50, 20, 20))};
    ImageRect mapped;
    const auto image = overlayImage(overlay, content, &mapped);
    ASSERT_TRUE(image);
    EXPECT_EQ(mapped, (ImageRect{70, 70, 60, 60}));
    EXPECT_PIXEL(*image, 100, 100, red);
    EXPECT_PIXEL(*image, 100, 72, (Rgba8{0, 0, 0, 255}));

    // Without a picture there is no overlay at all, which is reported as an empty optional and not
    // as an empty image.
    overlay.image = Image();
    EXPECT_FALSE(overlayImage(overlay, content));
}

// A stored shape may hold any number: the snapshot is sized from the part of each shape that
// lies within the overlay picture (200 x 200), never from the numbers themselves. A corner near
// 1e5 used to make a 2e5-wide canvas, and a render worker ran out of memory.
TEST(SnapshotOverlayImage, ShapesAreTakenWithinThePicture)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // In the third case the inner shape runs from 70 to the right and, with its negative height,
    // away from the middle; clipped to the picture it does not contain (100, 100), so the content
    // is absent there. Where no overlay is drawn the snapshot is the plain 400 × 300 content, and
    // its middle is red too.
    const struct {
        const char* what;
        OverlayShape outer;
        std::vector<OverlayShape> inner;
        QSize size;         // of the snapshot
        bool contentInside; // the content shows at the picture's middle
    } cases[] = {
        {"outer corners far out on every side", OverlayShape(wren::Rect(-1e5, -1e5, 2e5, 2e5)),
         {OverlayShape(wren::Rect(70, 70, 60, 60))}, {200, 200}, true},
        {"outer corner at 1e300", OverlayShape(wren::Rect(0, 0, 1e300, 1e300)),
         {OverlayShape(wren::Rect(70, 70, 60, 60))}, {200, 200}, true},
        {"inner shape past the picture", OverlayShape(wren::Rect(50, 50, 100, 100)),
         {OverlayShape(wren::Rect(70, 70, 1e5, -1e5))}, {100, 100}, false},
        {"an inner corner that is no number is left out", OverlayShape(wren::Rect(50, 50, 100, 100)),
         {OverlayShape(wren::Rect(nan, 70, 60, 60)), OverlayShape(wren::Rect(70, 70, 60, 60))}, {100, 100}, true},
        {"an outer shape wholly beside the picture draws no overlay", OverlayShape(wren::Rect(1e5, 1e5, 10, 10)),
         {OverlayShape(wren::Rect(70, 70, 60, 60))}, {400, 300}, true},
        {"an outer corner that is no number draws no overlay", OverlayShape(wren::Rect(50, nan, 100, 100)),
         {OverlayShape(wren::Rect(70, 70, 60, 60))}, {400, 300}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SnapshotAttributes attributes = testing::windowOverlayLook();
        attributes.overlayAttributes.outerShape = c.outer;
        attributes.overlayAttributes.innerShapes = c.inner;
        QImage content(400, 300, QImage::Format_RGBA8888_Premultiplied);
        content.fill(Qt::red);
        // This goes through SnapshotFactory, from QImage to QImage, so the size checked is that of
        // the finished picture.
        const std::optional<QImage> snapshot = SnapshotFactory(attributes).snapshot(content);
        // A failure here ends the whole test, including the cases after it, because the lines
        // below dereference the optional.
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->size(), c.size);
        const QColor middle = snapshot->pixelColor(snapshot->width() / 2, snapshot->height() / 2);
        // The comparison is exact, without the tolerance of EXPECT_PIXEL. For the false case
        // anything but pure red will do, so the colour's name is printed to show what was found.
        EXPECT_EQ(middle == QColor(Qt::red), c.contentInside) << middle.name().toStdString();
    }
}

TEST(SnapshotEngine, RotationTurnsTheContentInsideTheGrownCanvas)
{
    // A quarter turn of 400 × 300: the canvas grows to 400 × 400 and the content stands upright
    // in its middle, 300 wide.
    SnapshotAttributes attributes;
    attributes.imageAttributes.imageEffectsAttributes.rotation = 90;
    SnapshotEngine engine(attributes);
    const GraphicsImage snapshot = engine.render(contentImage(400, 300, Qt::red));
    // The layout is optional and is read after the render that creates it.
    ASSERT_TRUE(engine.layout());
    EXPECT_EQ(engine.layout()->backgroundImageRect, (wren::Rect{0, 0, 400, 400}));
    // The upright content covers columns 50 to 349 and the full height. Rows 3 and 396 would be
    // empty if it had not been turned, and column 20 would be red.
    EXPECT_PIXEL(snapshot, 200, 3, red);
    EXPECT_PIXEL(snapshot, 200, 396, red);
    EXPECT_PIXEL(snapshot, 20, 200, transparent);
}

TEST(SnapshotEngine, AnnotationsAreDrawnOverTheContent)
{
    SnapshotAttributes attributes = withMargin(20);
    attributes.backgroundColor = Color::hex("#FFFFFF");
    AnnotationAttributes box;
    box.type = AnnotationType::rectangle;
    box.values = {0.1, 0.1, 0.3, 0.3};
    box.color = Color::hex("#00FF00");
    box.borderAttributes.width = 0;
    attributes.annotationsAttributes.annotations = {box};

    // The list is filled but annotations are not switched on yet, so the box must not appear. The
    // sampled point is 0.2 of the 440 × 340 canvas in both directions, and 0.17 and 0.16 of the
    // content, so it is inside the box by either measure.
    EXPECT_PIXEL(render(attributes, contentImage(400, 300, Qt::red)), 88, 68, red);
    attributes.annotationsAttributes.hasAnnotations = true;
    EXPECT_PIXEL(render(attributes, contentImage(400, 300, Qt::red)), 88, 68, green);
}

TEST(SnapshotEngine, FinalSizeFitsTheWholeSnapshot)
{
    SnapshotAttributes attributes = withMargin(20);
    attributes.backgroundColor = Color::hex("#0000FF");
    // The smaller of the two factors counts: 220 / 440 = 0.5 against 1000 / 340, about 2.9. The
    // whole 440 × 340 canvas is therefore halved to 220 × 170, margins included, and the height of
    // 1000 is only a limit.
    attributes.finalSize = {220, 1000};
    const GraphicsImage snapshot = render(attributes, contentImage(400, 300, Qt::red));
    EXPECT_EQ(snapshot.extent(), (ImageRect{0, 0, 220, 170}));
    EXPECT_PIXEL(snapshot, 2, 2, blue);
    EXPECT_PIXEL(snapshot, 110, 85, red);
}

TEST(SnapshotEngine, KeepsItsFirstLayoutAndHonoursThePreparedSize)
{
    SnapshotEngine engine(withMargin(20));
    engine.render(contentImage(400, 300, Qt::red));
    // The second content is square and much smaller, yet it fills the rectangle laid out for the
    // first. An engine can therefore not be reused for a content that needs a layout of its own.
    EXPECT_EQ(engine.render(contentImage(100, 100, Qt::red)).extent(), (ImageRect{20, 20, 400, 300}));

    // Prepared for 200 × 100: a content of half that size covers the lower-left quarter.
    SnapshotEngine prepared(SnapshotAttributes{});
    prepared.prepare({200, 100});
    const GraphicsImage snapshot = prepared.render(contentImage(100, 50, Qt::red));
    EXPECT_EQ(snapshot.extent(), (ImageRect{0, 0, 100, 50}));
    ASSERT_TRUE(prepared.layout());
    // The layout still describes the full prepared size, although the rendered content covers only
    // part of it.
    EXPECT_EQ(prepared.layout()->contentRect, (wren::Rect{0, 0, 200, 100}));
}

TEST(SnapshotEngine, EmptyContentGivesOnlyTheBackground)
{
    SnapshotAttributes attributes = withMargin(20);
    // No margin colour and no content leave nothing to draw, so the result is empty in spite of
    // the padding.
    EXPECT_TRUE(render(attributes, GraphicsImage()).isEmpty());

    attributes.backgroundColor = Color::hex("#0000FF");
    SnapshotEngine prepared(attributes);
    // Prepared for a content of size zero, the canvas consists of the margins alone: 2 × 20 = 40
    // each way.
    prepared.prepare({0, 0});
    const GraphicsImage snapshot = prepared.render(GraphicsImage());
    EXPECT_EQ(snapshot.extent(), (ImageRect{0, 0, 40, 40}));
    EXPECT_PIXEL(snapshot, 20, 20, blue);
}

TEST(SnapshotBackgroundImage, BorderCornersAndOpacity)
{
    const ImageRect canvas{0, 0, 440, 340};
    BackgroundAttributes background;
    background.color = Color::hex("#FF0000");
    background.borderAttributes.color = Color::hex("#0000FF");
    background.borderAttributes.width = 10;
    const GraphicsImage bordered = snapshotBackgroundImage(background, canvas).cropped(canvas);
    EXPECT_PIXEL(bordered, 5, 170, blue);
    EXPECT_PIXEL(bordered, 15, 170, red);
    EXPECT_PIXEL(bordered, 11, 11, red); // square inner corners

    // The look is changed step by step, so each part first resets what the one before it had set;
    // a leftover border or radius would alter the pixels sampled next.
    background.borderAttributes.width = 0;
    background.borderAttributes.cornerRadius = 12;
    const GraphicsImage rounded = snapshotBackgroundImage(background, canvas).cropped(canvas);
    EXPECT_PIXEL(rounded, 1, 1, transparent);
    EXPECT_PIXEL(rounded, 220, 1, red);

    background.borderAttributes.cornerRadius = 0;
    background.alpha = 0.5;
    // Pixels are premultiplied, so half opacity halves the red channel as well: 255 × 0.5 rounds
    // to 128 in both. Values outside 0 to 1 are clamped, so 1.7 acts as 1 and −1 as 0.
    EXPECT_PIXEL(snapshotBackgroundImage(background, canvas), 100, 100, (Rgba8{128, 0, 0, 128}));
    background.alpha = 1.7;
    EXPECT_PIXEL(snapshotBackgroundImage(background, canvas), 100, 100, red);
    background.alpha = -1;
    EXPECT_PIXEL(snapshotBackgroundImage(background, canvas), 100, 100, transparent);
}

TEST(SnapshotBackgroundImage, PictureCoversTheCanvasFromTheOrigin)
{
    ImageAttributes image;
    image.image = solidPicture(100, 50, Qt::green);
    const GraphicsImage picture = snapshotPictureImage(image, {0, 0, 400, 300});
    // To cover 400 × 300 a picture of 100 × 50 needs the larger of the factors 4 and 6, which
    // gives 600 × 300. The surplus of 200 stays on the right; it is neither centred nor cropped
    // here.
    EXPECT_EQ(picture.extent(), (ImageRect{0, 0, 600, 300}));
    EXPECT_TRUE(snapshotPictureImage(ImageAttributes(), {0, 0, 400, 300}).isEmpty());
}

TEST(SnapshotBackgroundImage, GradientRadiusReachesTheFarthestCorner)
{
    // The centre is 300 and 400 away from each corner, and the root of 300² + 400² is 500. In the
    // unit square the distance is only about 0.71, but 1 is expected.
    EXPECT_DOUBLE_EQ(snapshotGradientRadius({0, 0, 600, 800}, {300, 400}), 500);
    EXPECT_DOUBLE_EQ(snapshotGradientRadius({0, 0, 1, 1}, {0.5, 0.5}), 1);
}

TEST(SnapshotBackgroundImage, DynamicBackgrounds)
{
    DynamicAttributes dynamic;
    dynamic.dymanicType = DynamicAttributes::DynamicType::custom;
    dynamic.customName = "no such kernel";
    // A custom name that matches no kernel must give an empty image and not an error.
    EXPECT_TRUE(snapshotDynamicImage(dynamic, {0, 0, 100, 80}).isEmpty());

    dynamic.dymanicType = DynamicAttributes::DynamicType::simplewaves;
    // The time is 90/30, or 3 s. Only the extent is checked, so the drawn pattern may change
    // without failing this test.
    dynamic.time = {90, 30};
    EXPECT_EQ(snapshotDynamicImage(dynamic, {0, 0, 100, 80}).extent(), (ImageRect{0, 0, 100, 80}));
}

} // namespace
} // namespace corvane
