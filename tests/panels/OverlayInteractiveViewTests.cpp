/*
 * Tests the draggable corners of overlay shapes, first on a single shape and then in the view that
 * shows an outer shape and its inner ones over a picture. The view turns picture units into view
 * points when it reloads; a drag moves the grabbed corner within its limits, and the release
 * writes the corners back to the shared shapes object in picture units. The outer shape stays a
 * rectangle inside the view and outside the inner box, while an inner corner moves alone unless
 * Shift is held. After a new image size or shapes object, the tests call reloadShapes before they
 * read the handles.
 */
#include "Corvane/annotations/InteractiveShape.h"
#include "Corvane/annotations/OverlayInteractiveView.h"
#include "tests/panels/OverlayShapesTesting.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::dragInView;
using testing::overlayShapes;
using testing::sendViewMouse;
using Points = std::vector<wren::Point>;

// The corners of a rectangle in the shapes' order.
Points cornersOf(const wren::Rect& rect) { return OverlayShape(rect).points(); }

// ---- a shape on its own

InteractiveShape shapeWithHandles(std::vector<InteractiveShapeAnchor> handles)
{
    InteractiveShape shape;
    shape.anchorsShape = std::move(handles);
    return shape;
}

TEST(InteractiveShapeTest, GrabsTheFirstHandleWhoseFrameHoldsThePoint)
{
    // Frames (0, 0)-(20, 20) and (0, 5)-(20, 25): they overlap between y 5 and 20.
    const InteractiveShape shape =
        shapeWithHandles({{Anchor::bottomLeft, {10, 10}}, {Anchor::topLeft, {10, 15}}});
    struct Case {
        wren::Point at;
        std::optional<Anchor> grabbed;
    };
    // A frame includes its left and lower edges but not its right and upper ones: (0, 0) is a hit,
    // while x 20 and y 25 miss. Both frames hold (5, 12), and the handle that comes first in the
    // list wins.
    for (const Case& c : {Case{{0, 0}, Anchor::bottomLeft}, Case{{5, 12}, Anchor::bottomLeft},
                          Case{{5, 24.9}, Anchor::topLeft}, Case{{20, 10}, std::nullopt},
                          Case{{5, 25}, std::nullopt}, Case{{-0.1, 10}, std::nullopt}}) {
        const auto handle = shape.anchor(c.at);
        EXPECT_EQ(handle ? std::optional(handle->anchor) : std::nullopt, c.grabbed) << c.at.x << ", " << c.at.y;
    }
}

TEST(InteractiveShapeTest, StaysOutOfTheOutClampOnlyWhenItLiesInsideTheClamp)
{
    InteractiveShape shape = shapeWithHandles({{Anchor::bottomLeft, {0, 0}}, {Anchor::topLeft, {0, 100}},
                                               {Anchor::topRight, {100, 100}}, {Anchor::bottomRight, {100, 0}}});
    shape.clampRect = wren::Rect(0, 0, 100, 100);
    // Below the middle of each range the corner goes to the minimum.
    shape.outClampRect = wren::Rect(40, 40, 40, 20);
    // The x range runs from 40 to 80 with its middle at 60, the y range from 40 to 60 with its
    // middle at 50. Since 50 and 45 lie below these, the corner lands on (40, 40).
    shape.moveAnchor(false, Anchor::bottomLeft, {50, 45});
    EXPECT_EQ(shape.bottomLeft(), (wren::Point{40, 40}));
    // A rectangle reaching out of the clamp could never be left: it holds nothing back.
    shape.outClampRect = wren::Rect(40, 40, 80, 20);
    // The right edge is now at 120, beyond the clamp's 100, so the corner is left where it was
    // dropped.
    shape.moveAnchor(false, Anchor::bottomLeft, {50, 45});
    EXPECT_EQ(shape.bottomLeft(), (wren::Point{50, 45}));
}

TEST(InteractiveShapeTest, AShapeWithoutAllFourCornersIsNotSquaredUp)
{
    InteractiveShape shape =
        shapeWithHandles({{Anchor::bottomLeft, {0, 0}}, {Anchor::topLeft, {0, 10}}, {Anchor::topRight, {10, 10}}});
    // The first argument asks for the neighbouring corners to follow, so that the shape stays a
    // rectangle. With bottomRight missing this is skipped and topLeft moves alone.
    shape.moveAnchor(true, Anchor::topLeft, {5, 50});
    EXPECT_EQ(shape.points(), (Points{{0, 0}, {5, 50}, {10, 10}}));
}

// ---- the view

// An 800 x 600 picture shown at half its size: the outer shape (100, 100, 600, 400) lies at
// (50, 50)-(350, 250) in the view, the inner one (200, 200, 400, 200) at (100, 100)-(300, 200).
class OverlayInteractiveViewTest : public ::testing::Test {
protected:
    OverlayInteractiveView view;
    // Shared with the view, so a test can read here what a release wrote back.
    std::shared_ptr<OverlayShapesObject> shapes = overlayShapes({100, 100, 600, 400}, {{200, 200, 400, 200}});

    void SetUp() override
    {
        // reloadShapes places the handles from the surface size, the image size and the shapes, so
        // all three are set before it runs. Here 400 / 800 and 300 / 600 both give the scale 0.5.
        resizeSurface(400, 300);
        view.setImageSize({800, 600});
        view.setOverlayRects(shapes);
        view.reloadShapes();
    }

    void resizeSurface(int width, int height)
    {
        // The widget is larger than the picture's surface by the handle margins, and bounds()
        // reports the surface without them.
        view.resize(QSize(width, height).grownBy(view.handleMargins()));
    }

    const InteractiveShape& outer() const { return view.outerInteractiveShape(); }
    const InteractiveShape& inner() const { return view.innerInteractiveShapes().at(0); }
};

TEST_F(OverlayInteractiveViewTest, ShowsPictureUnitsScaledAndStoresDraggedCornersInPictureUnits)
{
    shapes = overlayShapes({0, 0, 800, 600}, {{100, 50, 400, 300}});
    view.setOverlayRects(shapes);
    view.reloadShapes();
    EXPECT_EQ(outer().points(), cornersOf({0, 0, 400, 300}));
    EXPECT_EQ(inner().bottomLeft(), (wren::Point{50, 25}));

    // Grabbed off the handle's centre: the corner keeps that distance to the pointer.
    dragInView(view, {53, 27}, {63, 32});
    EXPECT_EQ(inner().bottomLeft(), (wren::Point{60, 30}));
    ASSERT_EQ(shapes->innerShapes.size(), 1u);
    // The corner at (60, 30) in the view is (120, 60) in the picture. The other three corners keep
    // the old rectangle, so the stored shape is no longer one.
    EXPECT_EQ(shapes->innerShapes[0].points(), (Points{{120, 60}, {100, 350}, {500, 350}, {500, 50}}));
    EXPECT_EQ(shapes->outerShape.points(), cornersOf({0, 0, 800, 600}));
}

struct CornerDrag {
    const char* name;
    wren::Point from;
    wren::Point to;
    bool shift;
    Points corners; // bottomLeft, topLeft, topRight, bottomRight afterwards, in view points
};

void PrintTo(const CornerDrag& drag, std::ostream* os) { *os << drag.name; }

class OuterCornerDragTest : public OverlayInteractiveViewTest, public ::testing::WithParamInterface<CornerDrag> {};

TEST_P(OuterCornerDragTest, KeepsARectangleInsideTheViewAndOutOfTheInnerBox)
{
    const CornerDrag& c = GetParam();
    dragInView(view, c.from, c.to, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(outer().points(), c.corners);
    Points stored;
    // The picture is shown at half its size, so the stored corners are twice those of the view.
    for (const auto& corner : c.corners) stored.push_back({corner.x * 2, corner.y * 2});
    EXPECT_EQ(shapes->outerShape.points(), stored);
}

// A drop beyond the view, (0, 0)-(400, 300), stops at its edge: (500, 400) becomes (400, 300). A
// drop inside the inner box, (100, 100)-(300, 200), goes to the nearer end of each range: (120,
// 110) becomes (100, 100) and (280, 190) becomes (300, 200). In the last case the top left corner
// takes its neighbours along, which gives (20, 50)-(350, 280).
INSTANTIATE_TEST_SUITE_P(
    Cases, OuterCornerDragTest,
    ::testing::Values(
        CornerDrag{"PastTheTopRightOfTheView", {350, 250}, {500, 400}, false, cornersOf({50, 50, 350, 250})},
        CornerDrag{"PastTheBottomLeftOfTheView", {50, 50}, {-30, -20}, false, cornersOf({0, 0, 350, 250})},
        CornerDrag{"BottomLeftIntoTheInnerBox", {50, 50}, {120, 110}, false, cornersOf({100, 100, 250, 150})},
        CornerDrag{"TopRightIntoTheInnerBox", {350, 250}, {280, 190}, false, cornersOf({50, 50, 250, 150})},
        CornerDrag{"OpenedOutward", {50, 250}, {20, 280}, false, cornersOf({20, 50, 330, 230})}),
    [](const auto& param) { return std::string(param.param.name); });

class InnerCornerDragTest : public OverlayInteractiveViewTest, public ::testing::WithParamInterface<CornerDrag> {};

TEST_P(InnerCornerDragTest, MovesTheCornerAloneUnlessShiftAndStaysInsideTheOuterBox)
{
    const CornerDrag& c = GetParam();
    dragInView(view, c.from, c.to, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(inner().points(), c.corners);
}

// With Shift, a top left corner dropped at (80, 240) moves the left edge to 80 and the top edge to
// 240, so the shape measures 220 x 140. The last case is held by the outer box, (50, 50)-(350,
// 250): x -50 becomes 50 and y 400 becomes 250, although this bottom left corner then lies above
// the top left one.
INSTANTIATE_TEST_SUITE_P(
    Cases, InnerCornerDragTest,
    ::testing::Values(
        CornerDrag{"TopRightAlone", {300, 200}, {320, 230}, false, {{100, 100}, {100, 200}, {320, 230}, {300, 100}}},
        CornerDrag{"TopRightWithShift", {300, 200}, {320, 230}, true, cornersOf({100, 100, 220, 130})},
        CornerDrag{"TopLeftWithShift", {100, 200}, {80, 240}, true, cornersOf({80, 100, 220, 140})},
        CornerDrag{"OutOfTheOuterBox", {100, 100}, {-50, 400}, false, {{50, 250}, {100, 200}, {300, 200}, {300, 100}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(OverlayInteractiveViewTest, EachShapesLimitsFollowTheOtherShapesDrags)
{
    // The outer shape grows: the inner corner may now go as far as its new corner.
    dragInView(view, {50, 50}, {20, 30});
    // Under the outer shape's old limits this drop would have stopped at (50, 50).
    dragInView(view, {100, 100}, {0, 0});
    EXPECT_EQ(inner().bottomLeft(), (wren::Point{20, 30}));

    // The inner box grows to (20, 30)-(340, 240): an outer corner dropped past its middle inside
    // it goes to its far edges.
    dragInView(view, {300, 200}, {340, 240});
    // The middles of the grown box are x 180 and y 135. The drop at (330, 235) is past both, so
    // each coordinate takes the upper end.
    dragInView(view, {350, 250}, {330, 235});
    EXPECT_EQ(outer().topRight(), (wren::Point{340, 240}));
}

TEST_F(OverlayInteractiveViewTest, OnlyASingleClickOnAHandleGrabsIt)
{
    const Points before = shapes->innerShapes[0].points();

    // The first click of a double click, then its second press: nothing is grabbed.
    sendViewMouse(view, QEvent::MouseButtonPress, {300, 200});
    sendViewMouse(view, QEvent::MouseButtonRelease, {300, 200});
    // Qt reports the second press of a double click as this event type instead of another
    // MouseButtonPress.
    sendViewMouse(view, QEvent::MouseButtonDblClick, {300, 200});
    sendViewMouse(view, QEvent::MouseMove, {320, 230});
    sendViewMouse(view, QEvent::MouseButtonRelease, {320, 230});
    // A press beside every handle.
    dragInView(view, {200, 150}, {220, 170});

    EXPECT_EQ(inner().topRight(), (wren::Point{300, 200}));
    EXPECT_EQ(shapes->innerShapes[0].points(), before);
}

TEST_F(OverlayInteractiveViewTest, AMouseUpWritesTheShapesBackWithoutADragAndKeepsTheirBorders)
{
    // Changed behind the view's back: a corner, an inner shape that is not on screen, a border.
    shapes->innerShapes[0].topRight = {777, 555};
    shapes->innerShapes[0].borderAttributes.width = 3;
    shapes->innerShapes.emplace_back(wren::Rect(0, 0, 10, 10));

    // This is the middle of the inner shape, away from the handles, so the release alone causes
    // the write.
    sendViewMouse(view, QEvent::MouseButtonPress, {200, 150});
    sendViewMouse(view, QEvent::MouseButtonRelease, {200, 150});

    ASSERT_EQ(shapes->innerShapes.size(), 1u);
    // The changed corner is back at (600, 400), because the view writes the corners it has on
    // screen, and the shape added meanwhile is dropped.
    EXPECT_EQ(shapes->innerShapes[0].points(), cornersOf({200, 200, 400, 200}));
    EXPECT_EQ(shapes->innerShapes[0].borderAttributes.width, 3);
}

TEST_F(OverlayInteractiveViewTest, WithoutAPictureSizeNothingShowsAndAMouseUpKeepsTheShapes)
{
    // A width of 0 gives no usable scale, so no handles are laid out. The release below must not
    // write that empty state over the stored shapes.
    view.setImageSize({0, 600});
    view.reloadShapes();
    EXPECT_TRUE(outer().points().empty());
    EXPECT_TRUE(view.innerInteractiveShapes().empty());

    sendViewMouse(view, QEvent::MouseButtonPress, {50, 50});
    sendViewMouse(view, QEvent::MouseButtonRelease, {50, 50});
    EXPECT_EQ(shapes->outerShape.points(), cornersOf({100, 100, 600, 400}));
    EXPECT_EQ(shapes->innerShapes.size(), 1u);
}

TEST_F(OverlayInteractiveViewTest, NoShapesObjectCountsAsAnEmptyOne)
{
    view.setOverlayRects(nullptr);
    ASSERT_NE(view.overlayRects(), nullptr);
    view.reloadShapes();
    // An empty object still has an outer shape, so four corners remain, all at (0, 0).
    EXPECT_EQ(outer().points(), cornersOf({0, 0, 0, 0}));
    EXPECT_TRUE(view.innerInteractiveShapes().empty());
}

TEST_F(OverlayInteractiveViewTest, AResizeShowsTheShapesAtTheNewScale)
{
    // Qt holds back the resize event of a hidden widget until it is shown, so the view has to be
    // visible here.
    view.show();
    resizeSurface(200, 150);
    EXPECT_EQ(view.bounds(), wren::Rect(0, 0, 200, 150));
    // The scale is now 200 / 800 = 0.25, which puts the picture's (200, 200) at (50, 50).
    EXPECT_EQ(inner().bottomLeft(), (wren::Point{50, 50}));
    EXPECT_EQ(outer().clampRect, wren::Rect(0, 0, 200, 150));
}

} // namespace
} // namespace corvane
