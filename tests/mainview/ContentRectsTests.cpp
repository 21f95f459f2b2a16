/*
 * Checks the geometry that places a still or a movie in its view and maps document coordinates,
 * with y up, to view coordinates, with y down. Stills and movies go through separate functions,
 * but both yield an image rectangle, a content rectangle and a transform. Empty sizes must lead to
 * the same empty result on either path. The expected numbers are worked out by hand, so a change
 * to the fitting rules shows up here.
 */
#include "Corvane/main-view/ContentRects.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace ContentRects;

struct ImageCase {
    const char* name;
    QSizeF image;
    QRectF frame;
    QRectF displayed;
    double scale;
};

class ImageContentsRectsTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageContentsRectsTest, ShowsTheStillWhereTheViewDrawsItAndMapsItsCornersThere)
{
    const ImageCase& c = GetParam();
    const ParameterizableContentsRects rects = imageContentsRects(c.image, c.frame);
    EXPECT_EQ(rects.imageRect, c.displayed);
    EXPECT_EQ(rects.contentRect, c.displayed);
    // Only the horizontal scale is compared here; the two corners below pin the vertical scale,
    // the flip and the offset.
    EXPECT_DOUBLE_EQ(rects.transform.m11(), c.scale);
    // The document's bottom left (y up) is the displayed rectangle's bottom left (y down).
    EXPECT_EQ(rects.transform.map(QPointF(0, 0)), c.displayed.bottomLeft());
    EXPECT_EQ(rects.transform.map(QPointF(c.image.width(), c.image.height())), c.displayed.topRight());
}

// A still is centred and never enlarged. 800x600 in 400x400 takes the smaller of 0.5 and 0.67,
// giving 400x300 with (400 - 300) / 2 = 50 above it. In the offset frame, 1000x100 becomes 500x50,
// at y = 20 + (500 - 50) / 2 = 245.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageContentsRectsTest,
    ::testing::Values(ImageCase{"SmallerAtNaturalSize", {100, 50}, {0, 0, 400, 300}, {150, 125, 100, 50}, 1},
                      ImageCase{"LargerFittedInside", {800, 600}, {0, 0, 400, 400}, {0, 50, 400, 300}, 0.5},
                      ImageCase{"EqualAtNaturalSize", {400, 300}, {20, 10, 400, 300}, {20, 10, 400, 300}, 1},
                      ImageCase{"WiderThanAnOffsetFrame", {1000, 100}, {10, 20, 500, 500}, {10, 245, 500, 50}, 0.5}),
    [](const auto& param) { return std::string(param.param.name); });

struct EmptyCase {
    const char* name;
    QSizeF image;
    QRectF frame;
};

class EmptyContentsRectsTest : public ::testing::TestWithParam<EmptyCase> {};

// Nothing to divide by: no rectangle and no scaling, never an infinite or NaN transform.
TEST_P(EmptyContentsRectsTest, ZeroSizesGiveZeroRectanglesAndTheIdentity)
{
    const EmptyCase& c = GetParam();
    EXPECT_EQ(imageContentsRects(c.image, c.frame), emptyContentsRects());
    EXPECT_EQ(displayedImageRect(c.image, c.frame), QRectF());
    EXPECT_TRUE(documentToView(QRectF(QPointF(), c.image), c.frame).isIdentity());
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyContentsRectsTest,
                         ::testing::Values(EmptyCase{"ZeroImage", {0, 0}, {0, 0, 400, 300}},
                                           EmptyCase{"ZeroHeightImage", {100, 0}, {0, 0, 400, 300}},
                                           EmptyCase{"ZeroFrame", {100, 50}, {0, 0, 0, 0}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(VideoContentsRectsTest, MapsTheRecordedContentIntoTheVideoRectangle)
{
    Layout layout;
    layout.backgroundImageRect = wren::Rect(0, 0, 1920, 1080);
    // Off-centre vertically, so that the flip shows.
    layout.contentRect = wren::Rect(160, 90, 1600, 800);
    const ParameterizableContentsRects rects = videoContentsRects(layout, QRectF(0, 0, 960, 540));
    // The scale is 960 / 1920 = 0.5. Counted from the top, the content begins at 1080 - 90 - 800 =
    // 190, hence 95; without the flip it would be 45.
    EXPECT_EQ(rects.imageRect, QRectF(80, 95, 800, 400));
    EXPECT_EQ(rects.contentRect, QRectF(0, 0, 960, 540));
    EXPECT_DOUBLE_EQ(rects.transform.m11(), 0.5);
    EXPECT_DOUBLE_EQ(rects.transform.m22(), -0.5);
}

TEST(VideoContentsRectsTest, CentredContentOfAHalvedFrame)
{
    Layout layout;
    layout.backgroundImageRect = wren::Rect(0, 0, 1920, 1080);
    layout.contentRect = wren::Rect(160, 90, 1600, 900);
    // With 90 units free both above and below, y is 45 with or without the flip, so this case
    // checks the scaling alone.
    EXPECT_EQ(videoContentsRects(layout, QRectF(0, 0, 960, 540)).imageRect, QRectF(80, 45, 800, 450));
}

TEST(VideoContentsRectsTest, AZeroBackgroundGivesZeroRectanglesAndTheIdentity)
{
    Layout layout;
    layout.contentRect = wren::Rect(10, 10, 100, 100);
    EXPECT_EQ(videoContentsRects(layout, QRectF(0, 0, 960, 540)), emptyContentsRects());
    // Now the background has a size and the view has none, the other way to be left with nothing
    // to scale.
    layout.backgroundImageRect = wren::Rect(0, 0, 1920, 1080);
    EXPECT_EQ(videoContentsRects(layout, QRectF()), emptyContentsRects());
}

TEST(VideoContentsRectsTest, TheVideoFillsThePlayerToItsProportions)
{
    EXPECT_EQ(displayedVideoRect({1920, 1080}, {0, 0, 960, 960}), QRectF(0, 210, 960, 540));
    // Unlike a still, a movie is enlarged: the smaller of 4 and 2 doubles it to 200x200, centred
    // at x = (400 - 200) / 2 = 100.
    EXPECT_EQ(displayedVideoRect({100, 100}, {0, 0, 400, 200}), QRectF(100, 0, 200, 200));
    EXPECT_EQ(displayedVideoRect({0, 0}, {0, 0, 400, 200}), QRectF());
}

} // namespace
} // namespace corvane
