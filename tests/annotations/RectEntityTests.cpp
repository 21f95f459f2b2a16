/*
 * Checks a rectangle entity's placement, hit tests, resizing, moving and drawing. make() builds
 * the entity and gives it the content rectangle, and it has to run before drag(), because the
 * optional starts empty. Values are stored as fractions of the content, so tests either read them
 * directly or turn them back into overlay points to compare with the drag's distances. Draw calls
 * are recorded in order, which lets the tests check what lies underneath what.
 */
#include "Corvane/annotations/RectEntity.h"

#include "tests/annotations/EntityTestDoubles.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvane {
namespace {

using testing::FakeEntityHost;
using testing::offsetContent;
using testing::RecordingEntityPainter;
using Kind = RecordingEntityPainter::Kind;

// (0.25, 0.25, 0.5, 0.5) of the offset content: (190, 130, 300, 200) on the overlay.
constexpr wren::Rect quarterRect{0.25, 0.25, 0.5, 0.5};

// Turns the stored fractions back into overlay points, so that expectations can be stated in the
// same units as the drags. It assumes the content rectangle that make() set.
wren::Rect overlayRect(const RectEntity& entity)
{
    return EntityGeometry::denormalized(std::get<wren::Rect>(entity.value()), offsetContent);
}

// Values pass through a division and a multiplication by the content size, so they are compared
// with a small tolerance instead of exactly.
void expectRectNear(const wren::Rect& actual, const wren::Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9);
}

class RectEntityTest : public ::testing::Test {
protected:
    RectEntity& make(const wren::Rect& normalized, bool keepRatio = false)
    {
        // Destroys the entity of the previous case and builds a new one in its place, so nothing
        // from an earlier drag carries over.
        entity.emplace(1000, normalized, keepRatio);
        entity->setContentRect(offsetContent);
        return *entity;
    }

    // A whole drag: from the start point by (dx, dy).
    void drag(Anchor anchor, const wren::Point& start, double dx, double dy)
    {
        entity->beginMove(anchor, host, start);
        entity->move(anchor, dx, dy);
        entity->endMove(anchor, host, {start.x + dx, start.y + dy});
    }

    FakeEntityHost host;
    std::optional<RectEntity> entity;
};

TEST_F(RectEntityTest, PlacesItsFrameAndHandlesOnTheContentRectangle)
{
    const RectEntity& rect = make(quarterRect);
    expectRectNear(rect.drawRect, {190, 130, 300, 200});
    ASSERT_EQ(rect.anchors.size(), 8u);
    // Each handle is the 11-point square 5 points left of and below its point.
    EXPECT_EQ(rect.anchors[0].anchor, Anchor::bottomLeft);
    expectRectNear(rect.anchors[0].rect, {185, 125, 11, 11});
    EXPECT_EQ(rect.anchors[2].anchor, Anchor::topRight);
    expectRectNear(rect.anchors[2].rect, {485, 325, 11, 11});
    // The middle of the right side is (490, 230), half of the 200 points of height above 130,
    // which puts its handle at (485, 225).
    EXPECT_EQ(rect.anchors[7].anchor, Anchor::right);
    expectRectNear(rect.anchors[7].rect, {485, 225, 11, 11});
}

// Shared by both hit tests below. An empty expectation means that the point holds nothing, not
// even the inside.
struct RectHitCase {
    const char* name;
    wren::Point point;
    std::optional<Anchor> expected;
};

// A 10 x 8 rectangle at (190, 130): its corner and side handles overlap.
TEST_F(RectEntityTest, CornersWinOverSidesAndBottomOverTop)
{
    // The fractions are written as divisions to give 10 x 8 overlay points. The bottom-left handle
    // then spans y from 125 to 136 and the top-left one from 133 to 144, so (188, 134) lies in
    // both and the bottom one has to win.
    make({150.0 / 600, 100.0 / 400, 10.0 / 600, 8.0 / 400});
    const RectHitCase cases[] = {
        {"bottom-left corner over the left handle", {190, 133}, Anchor::bottomLeft},
        {"bottom-left corner over the top-left one", {188, 134}, Anchor::bottomLeft},
        {"bottom-right corner over the right and bottom handles", {199, 133}, Anchor::bottomRight},
        {"top-left corner over the left handle", {186, 137}, Anchor::topLeft},
        {"top-right corner over the top handle", {198, 140}, Anchor::topRight},
        {"nothing near", {300, 300}, std::nullopt},
    };
    for (const RectHitCase& c : cases) EXPECT_EQ(entity->hitTest(c.point), c.expected) << c.name;
}

TEST_F(RectEntityTest, HitsSideHandlesTheInsideAndNothingElse)
{
    make(quarterRect);
    // (196, 128) is exactly where the bottom-left handle, 185 plus 11, ends. It is also below the
    // frame's lower side at 130, so the inside does not catch it.
    const RectHitCase cases[] = {
        {"left side's middle", {190, 230}, Anchor::left},
        {"top side's middle", {340, 330}, Anchor::top},
        {"bottom side's middle", {342, 127}, Anchor::bottom},
        {"inside", {300, 200}, Anchor::inside},
        {"a handle's lower edge belongs to it", {185, 225}, Anchor::left},
        {"a handle's right edge does not", {196, 128}, std::nullopt},
        {"outside", {100, 100}, std::nullopt},
    };
    for (const RectHitCase& c : cases) EXPECT_EQ(entity->hitTest(c.point), c.expected) << c.name;
}

TEST_F(RectEntityTest, LeftHandlePastTheRightSideStopsAtTheMinimumWidth)
{
    make(quarterRect);
    // Moving 190 by 400 gives 590, beyond the right side at 490. The right side stays put, and the
    // left one stops 10 points before it, at 480.
    drag(Anchor::left, {190, 230}, 400, 0);
    expectRectNear(overlayRect(*entity), {480, 130, 10, 200});
}

TEST_F(RectEntityTest, KeepRatioOnTheRightHandleKeepsTheRatioAndTheVerticalCentre)
{
    make(quarterRect, true);
    // The 7 points upwards have no effect on a side handle. The height follows from the new width
    // alone: 360 divided by the ratio 1.5 is 240, and half of that below 230 gives 110.
    drag(Anchor::right, {490, 230}, 60, 7);
    // 300 x 200 at (190, 130) becomes 360 x 240 around the same vertical centre, y = 230.
    expectRectNear(overlayRect(*entity), {190, 110, 360, 240});
}

TEST_F(RectEntityTest, WithoutKeepRatioOnlyTheGrabbedSidesFollow)
{
    make(quarterRect);
    // The bottom-left corner is the fixed one: the width grows from 300 to 330 and the height
    // shrinks from 200 to 150.
    drag(Anchor::topRight, {490, 330}, 30, -50);
    expectRectNear(overlayRect(*entity), {190, 130, 330, 150});
}

TEST_F(RectEntityTest, TheInsideDraggedToTheBorderStopsThere)
{
    // A side of 0.5 leaves an origin between 0 and 0.5. Each axis is held back by itself: in the
    // third case x stops at 0.5 while y still moves by 20 of 400, from 0.25 to 0.3.
    struct Case {
        const char* name;
        double dx, dy;
        wren::Rect expected;
    } cases[] = {
        {"right and up", 1000, 1000, {0.5, 0.5, 0.5, 0.5}},
        {"left and down", -1000, -1000, {0, 0, 0.5, 0.5}},
        {"right only", 1000, 20, {0.5, 0.3, 0.5, 0.5}},
        {"within the picture", 60, -20, {0.35, 0.2, 0.5, 0.5}},
    };
    for (const Case& c : cases) {
        make(quarterRect);
        drag(Anchor::inside, {300, 200}, c.dx, c.dy);
        const auto value = std::get<wren::Rect>(entity->value());
        expectRectNear(value, c.expected);
        EXPECT_GE(value.minX(), 0) << c.name;
        EXPECT_GE(value.minY(), 0) << c.name;
        // The upper edge is an origin plus a size, so the sum may round slightly above 1. The
        // lower edges get no such allowance.
        EXPECT_LE(value.maxX(), 1 + 1e-12) << c.name;
        EXPECT_LE(value.maxY(), 1 + 1e-12) << c.name;
    }
}

TEST_F(RectEntityTest, DrawsWhatItsOptionsAsk)
{
    using Options = BaseEntity::DrawOptions;
    using Option = BaseEntity::DrawOption;
    // Eight handles with two squares each make the 16 fills.
    struct Case {
        const char* name;
        Options options;
        std::size_t strokes, fills;
    } cases[] = {
        {"outline only", Options(Option::outline), 1, 0},
        {"handles only", Options(Option::anchors), 0, 16},
        {"both", Options(Option::outline) | Option::anchors, 1, 16},
    };
    for (const Case& c : cases) {
        make(quarterRect).drawOptions = c.options;
        RecordingEntityPainter painter;
        entity->draw(painter, {0, 0, 800, 600});
        const auto strokes = painter.of(Kind::strokeRect);
        const auto fills = painter.of(Kind::fillRect);
        // The counts are asserted because the checks below index the recorded calls, up to
        // fills[15].
        ASSERT_EQ(strokes.size(), c.strokes) << c.name;
        ASSERT_EQ(fills.size(), c.fills) << c.name;
        EXPECT_TRUE(painter.of(Kind::strokePolyline).empty()) << c.name;
        if (c.strokes) {
            expectRectNear(strokes[0].rect, {190, 130, 300, 200});
            EXPECT_EQ(strokes[0].color, QColor(Qt::white)) << c.name;
            EXPECT_EQ(strokes[0].lineWidth, 2) << c.name;
        }
        if (c.fills) {
            // Black 15-point squares under all handles first, then the white 11-point handles.
            expectRectNear(fills[0].rect, {183, 123, 15, 15});
            // Index 7 is the last black square, 8 the first white one and 15 the last. Painting
            // handle by handle instead would let a black square cover a neighbouring white handle.
            EXPECT_EQ(fills[7].color, QColor(Qt::black)) << c.name;
            expectRectNear(fills[8].rect, {185, 125, 11, 11});
            EXPECT_EQ(fills[8].color, QColor(Qt::white)) << c.name;
            EXPECT_EQ(fills[15].color, QColor(Qt::white)) << c.name;
        }
    }
}

TEST_F(RectEntityTest, DrawsNothingOutsideTheDirtyRectangle)
{
    make(quarterRect);
    RecordingEntityPainter painter;
    // This area starts at (600, 400). The frame ends at (490, 330), and even the black square of
    // its top right handle reaches only to (498, 338), so nothing of the entity falls inside.
    entity->draw(painter, {600, 400, 100, 100});
    EXPECT_TRUE(painter.calls.empty());
}

} // namespace
} // namespace corvane
