/*
 * Checks the rectangles that Layout computes, without drawing anything. They are built from the
 * inside out: the content, its room, the frame with its button band, the image padding, and a band
 * for the logo; a size request then changes the canvas and what lies in it is fitted. y counts
 * upwards, so a logo at the bottom raises everything else. A table covers the combinations through
 * one parameterized test, and the separate tests after it cover rotation, overlays, logo scaling,
 * size requests and the constructor that starts from a finished size.
 */
#include "CorvaneCore/snapshot/Layout.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace corvane {
namespace {

// Fitted sizes use factors such as 220 / 340 that have no exact binary value, so exact comparison
// would fail.
constexpr double tolerance = 1e-6;

void expectRect(const wren::Rect& actual, const wren::Rect& expected, const char* name)
{
    // One test compares several rectangles through this helper; the trace says which of them a
    // failure belongs to.
    SCOPED_TRACE(name);
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

Image picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::red);
    return Image(image);
}

// With the default picture the logo band is 10 + 50 + 10 = 70 high, which turns a canvas of 440 ×
// 340 into 440 × 410. Call this before changing single logo fields, because it overwrites them.
void setLogo(SnapshotAttributes& attributes, Position position, int width = 100, int height = 50)
{
    attributes.drawLogo = true;
    attributes.logoAttributes.logo = picture(width, height);
    attributes.logoAttributes.position = position;
    attributes.logoAttributes.padding = Padding(10);
}

// Around a content of 400 × 300 with room of 20 the frame is 440 wide and 300 + 40 + 28 = 368
// high. The padding then makes the canvas 460 × 388.
void setFrame(SnapshotAttributes& attributes)
{
    attributes.drawIntermediate = true;
    attributes.intermediateAttributes.drawButtons = true;
    attributes.intermediateAttributes.buttonAttributes.height = 28;
    attributes.imageAttributes.padding = Padding(10);
}

// A content of 400 × 300 with 20 units of room on every side, changed by `configure`.
struct LayoutCase {
    // Also becomes the test's name in GoogleTest, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    std::function<void(SnapshotAttributes&)> configure;
    // The four rectangles share a type and are filled by position, so swapping two in a case still
    // compiles. A part that is not drawn has zero width and height but keeps an origin, and that
    // origin is compared too.
    wren::Rect background;
    wren::Rect intermediate;
    wren::Rect content;
    wren::Rect logo;
};

// Lets GoogleTest print a failing case by name instead of dumping its bytes. It must stay in the
// namespace of LayoutCase to be found.
std::ostream& operator<<(std::ostream& out, const LayoutCase& layoutCase) { return out << layoutCase.name; }

// GoogleTest allows one fixture class per suite, so the plain tests below use suite names of their
// own.
class SnapshotLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SnapshotLayout, PlacesEveryRectangle)
{
    const LayoutCase& layoutCase = GetParam();
    SnapshotAttributes attributes;
    layoutCase.configure(attributes);
    const Layout layout(attributes, {400, 300}, Padding(20));
    expectRect(layout.backgroundImageRect, layoutCase.background, "background");
    expectRect(layout.intermediateRect, layoutCase.intermediate, "intermediate");
    expectRect(layout.contentRect, layoutCase.content, "content");
    expectRect(layout.logoRect, layoutCase.logo, "logo");
    // Holds for every case, including the fitted and rotated ones: fitting shows in the rectangles
    // themselves, not in a transform.
    EXPECT_EQ(layout.contentTransform, AffineTransform());
    EXPECT_EQ(layout.intermediateTransform, AffineTransform());
}

// A ratio of 2 turns the natural 440 × 340 into 440 × 220, so height is the tighter side and sets
// the factor, about 0.647. The content becomes about 258.8 × 194.1 around the centre 220, 110.
const double shrink = 220.0 / 340.0;

// Without a frame, a larger canvas does not enlarge the content: at a width of 880 it stays 400
// wide and starts at (880 - 400) / 2 = 240. Logos at the right are set in by both horizontal
// paddings, 440 - 100 - 20 = 320. Those at the top start at 410 - 10 - 50 = 350.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotLayout,
    ::testing::Values(
        LayoutCase{"Plain", [](SnapshotAttributes&) {}, {0, 0, 440, 340}, {20, 20, 0, 0}, {20, 20, 400, 300},
                   {20, 20, 0, 0}},
        LayoutCase{"WiderRequestCentresTheUnscaledContent", [](SnapshotAttributes& a) { a.imageSize = "w=880"; },
                   {0, 0, 880, 340}, {20, 20, 0, 0}, {240, 20, 400, 300}, {20, 20, 0, 0}},
        LayoutCase{"RatioRequestShrinksTheContent", [](SnapshotAttributes& a) { a.imageSize = "r=2"; },
                   {0, 0, 440, 220}, {20, 20, 0, 0},
                   {220 - 200 * shrink, 110 - 150 * shrink, 400 * shrink, 300 * shrink}, {20, 20, 0, 0}},
        LayoutCase{"WindowFrameWithButtons", setFrame, {0, 0, 460, 388}, {10, 10, 440, 368}, {30, 30, 400, 300},
                   {30, 30, 0, 0}},
        // The content keeps its unscaled offset of 14 below the frame's centre.
        LayoutCase{"WindowFrameFittedIntoARequest",
                   [](SnapshotAttributes& a) {
                       setFrame(a);
                       // Exactly twice the natural 460 × 388, so frame and content double. The
                       // frame's centre is at 388 and the content's at 388 - 14 = 374, which puts
                       // its lower edge at 374 - 300 = 74. A doubled offset would give 60.
                       a.imageSize = "w=920,h=776";
                   },
                   {0, 0, 920, 776}, {20, 20, 880, 736}, {60, 74, 800, 600}, {30, 30, 0, 0}},
        LayoutCase{"LogoBottomRightTakesABandBelow",
                   [](SnapshotAttributes& a) { setLogo(a, Position::bottomRight); }, {0, 0, 440, 410},
                   {20, 90, 0, 0}, {20, 90, 400, 300}, {320, 10, 100, 50}},
        LayoutCase{"LogoBottomLeft", [](SnapshotAttributes& a) { setLogo(a, Position::bottomLeft); },
                   {0, 0, 440, 410}, {20, 90, 0, 0}, {20, 90, 400, 300}, {10, 10, 100, 50}},
        LayoutCase{"LogoBottomCenter", [](SnapshotAttributes& a) { setLogo(a, Position::bottomCenter); },
                   {0, 0, 440, 410}, {20, 90, 0, 0}, {20, 90, 400, 300}, {170, 10, 100, 50}},
        LayoutCase{"LogoTopLeftTakesABandAbove", [](SnapshotAttributes& a) { setLogo(a, Position::topLeft); },
                   {0, 0, 440, 410}, {20, 20, 0, 0}, {20, 20, 400, 300}, {10, 350, 100, 50}},
        LayoutCase{"LogoTopRightKeepsBothPaddings", [](SnapshotAttributes& a) { setLogo(a, Position::topRight); },
                   {0, 0, 440, 410}, {20, 20, 0, 0}, {20, 20, 400, 300}, {320, 350, 100, 50}},
        LayoutCase{"LogoMiddleCenterSitsLikeTopCenter",
                   [](SnapshotAttributes& a) { setLogo(a, Position::middleCenter); }, {0, 0, 440, 410},
                   {20, 20, 0, 0}, {20, 20, 400, 300}, {170, 350, 100, 50}},
        LayoutCase{"LogoMiddleLeftSitsLikeTopLeft", [](SnapshotAttributes& a) { setLogo(a, Position::middleLeft); },
                   {0, 0, 440, 410}, {20, 20, 0, 0}, {20, 20, 400, 300}, {10, 350, 100, 50}},
        // Fitted into 880 × 410: the logo band stays below and the content is centred above it.
        LayoutCase{"LogoWithARequest",
                   [](SnapshotAttributes& a) {
                       setLogo(a, Position::bottomRight);
                       // The height stays at the natural 410, of which 70 is the band. The content
                       // starts at 70 + (340 - 300) / 2 = 90, and the logo at 880 - 100 - 20 =
                       // 760.
                       a.imageSize = "w=880";
                   },
                   {0, 0, 880, 410}, {20, 90, 0, 0}, {240, 90, 400, 300}, {760, 10, 100, 50}},
        LayoutCase{"LogoWithoutPictureIsNoLogo",
                   [](SnapshotAttributes& a) {
                       setLogo(a, Position::bottomRight);
                       // Has to follow setLogo, which stores a picture. drawLogo stays on, yet the
                       // result equals the plain layout, so the flag alone reserves no band.
                       a.logoAttributes.logo = Image();
                   },
                   {0, 0, 440, 340}, {20, 20, 0, 0}, {20, 20, 400, 300}, {20, 20, 0, 0}},
        LayoutCase{"RotationWithinTheRoomKeepsTheCanvas",
                   [](SnapshotAttributes& a) { a.imageAttributes.imageEffectsAttributes.rotation = 180; },
                   {0, 0, 440, 340}, {20, 20, 0, 0}, {20, 20, 400, 300}, {20, 20, 0, 0}},
        LayoutCase{"RotationDoesNotChangeAFramedLayout",
                   [](SnapshotAttributes& a) {
                       setFrame(a);
                       // Turned by 45 degrees, the content would span about 495 units each way,
                       // more than the canvas of 460 × 388. The rectangles still stay as they are
                       // without rotation.
                       a.imageAttributes.imageEffectsAttributes.rotation = 45;
                   },
                   {0, 0, 460, 388}, {10, 10, 440, 368}, {30, 30, 400, 300}, {30, 30, 0, 0}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SnapshotLayoutRotation, CanvasGrowsToHoldTheTurnedContent)
{
    SnapshotAttributes attributes;
    attributes.imageAttributes.imageEffectsAttributes.rotation = 45;
    const Layout layout(attributes, {100, 100}, Padding(0));
    // A square of 100 turned by 45 degrees spans its diagonal, about 141.4. The content rectangle
    // is still the unturned square, centred with a margin of about 20.7.
    const double side = 100 * std::sqrt(2.0);
    const double margin = (side - 100) / 2;
    expectRect(layout.backgroundImageRect, {0, 0, side, side}, "background");
    expectRect(layout.contentRect, {margin, margin, 100, 100}, "content");
    EXPECT_NEAR(layout.naturalSize.width, side, tolerance);
}

TEST(SnapshotLayoutOverlay, InnerShapesSizeTheContentAsTheOuterShape)
{
    SnapshotAttributes attributes;
    attributes.drawOverlay = true;
    attributes.overlayAttributes.image = picture(300, 600);
    attributes.overlayAttributes.outerShape = OverlayShape(wren::Rect(0, 0, 300, 600));
    attributes.overlayAttributes.innerShapes = {OverlayShape(wren::Rect(20, 20, 260, 500))};

    // The given 400 × 300 is ignored and the outer shape's size used. The inner shape's own 260 ×
    // 500 appears nowhere; it only has to exist.
    expectRect(Layout(attributes, {400, 300}, Padding(0)).contentRect, {0, 0, 300, 600}, "overlay");

    // Each copy removes one condition. Without an inner shape, or with the overlay switched off,
    // the content keeps its own size.
    SnapshotAttributes withoutInner = attributes;
    withoutInner.overlayAttributes.innerShapes.clear();
    expectRect(Layout(withoutInner, {400, 300}, Padding(0)).contentRect, {0, 0, 400, 300}, "no inner shapes");

    SnapshotAttributes notDrawn = attributes;
    notDrawn.drawOverlay = false;
    expectRect(Layout(notDrawn, {400, 300}, Padding(0)).contentRect, {0, 0, 400, 300}, "not drawn");
}

TEST(SnapshotLayoutLogo, ShrinksToTheRoomKeepingItsProportions)
{
    LogoAttributes logo;
    logo.logo = picture(2000, 1000);
    logo.padding = Padding(10);
    // The paddings leave 440 - 20 = 420 of width, a factor of 0.21 for the 2000 wide picture, and
    // the same factor takes the height from 1000 to 210. The logos of 100 × 50 in the table are
    // not enlarged to fill their room.
    const wren::Size size = Layout::logoSize(logo, 440);
    EXPECT_NEAR(size.width, 420, tolerance);
    EXPECT_NEAR(size.height, 210, tolerance);

    // The natural size comes from the canvas without the logo: 440 wide, so the band is 230.
    SnapshotAttributes attributes;
    attributes.drawLogo = true;
    attributes.logoAttributes = logo;
    const Layout layout(attributes, {400, 300}, Padding(20));
    // 340 for the content and its room plus the band of 210 + 20 makes 570.
    expectRect(layout.backgroundImageRect, {0, 0, 440, 570}, "background");
    expectRect(layout.logoRect, {10, 10, 420, 210}, "logo");
}

TEST(SnapshotLayoutRequest, WrapsTheAttributesRequest)
{
    SnapshotAttributes attributes;
    attributes.imageSize = "h=600";
    // A request for one side leaves the other at its natural length and does not scale it in
    // proportion.
    EXPECT_EQ(Layout::requestedSize(attributes, {440, 340}), (wren::Size{440, 600}));
    // With no request, the natural size comes back unchanged.
    attributes.imageSize.reset();
    EXPECT_EQ(Layout::requestedSize(attributes, {440, 340}), (wren::Size{440, 340}));
}

TEST(SnapshotLayoutOfASize, InsetsTheFrameOnlyWithABackground)
{
    SnapshotAttributes attributes;
    attributes.drawBackground = true;
    // This constructor works inwards from a given canvas size. It fills in the frame although
    // drawIntermediate is not set here, and leaves content and logo at zero.
    const Layout withBackground({800, 600}, attributes);
    expectRect(withBackground.backgroundImageRect, {0, 0, 800, 600}, "background");
    // The background stays visible 20 units wide on each side: 800 - 40 by 600 - 40.
    expectRect(withBackground.intermediateRect, {20, 20, 760, 560}, "frame");
    expectRect(withBackground.contentRect, {0, 0, 0, 0}, "content");
    expectRect(withBackground.logoRect, {0, 0, 0, 0}, "logo");

    attributes.drawBackground = false;
    const Layout withoutBackground({800, 600}, attributes);
    expectRect(withoutBackground.backgroundImageRect, {0, 0, 0, 0}, "no background");
    expectRect(withoutBackground.intermediateRect, {0, 0, 800, 600}, "whole frame");
}

} // namespace
} // namespace corvane
