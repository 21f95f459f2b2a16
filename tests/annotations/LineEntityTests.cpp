/*
 * Checks how a two-point line answers hit tests, follows drags and draws itself. Points are
 * fractions of the content rectangle, so the fixture sets that rectangle before a test uses the
 * line. A drag goes through beginMove, move and endMove in that order, and its result is read back
 * as fractions from value(). Drawing goes to a recording painter, whose calls are then counted and
 * compared.
 */
#include "Corvane/annotations/LineEntity.h"

#include "tests/annotations/EntityTestDoubles.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvane {
namespace {

using testing::FakeEntityHost;
using testing::offsetContent;
using testing::RecordingEntityPainter;
using Kind = RecordingEntityPainter::Kind;

// From (190, 130) to (490, 330) on the overlay.
const std::vector<wren::Point> diagonal{{0.25, 0.25}, {0.75, 0.75}};

// Gives a copy, so later drags do not change it. If the value held another kind, std::get would
// throw and the test would fail.
std::vector<wren::Point> linePoints(const LineEntity& entity) { return std::get<std::vector<wren::Point>>(entity.value()); }

class LineEntityTest : public ::testing::Test {
protected:
    LineEntityTest() { line.setContentRect(offsetContent); }

    // A single move carries the whole offset, and the end point is the start plus that offset, so
    // move and endMove agree about where the pointer is.
    void drag(Anchor anchor, const wren::Point& start, double dx, double dy)
    {
        line.beginMove(anchor, host, start);
        line.move(anchor, dx, dy);
        line.endMove(anchor, host, {start.x + dx, start.y + dy});
    }

    FakeEntityHost host;
    LineEntity line{1000, diagonal};
};

TEST_F(LineEntityTest, EndHandlesWinOverTheSegment)
{
    // The offsets beside the segment go along both axes. With the line rising 200 over 300, 1.4
    // each way is about 1.94 points from it and 2.9 each way about 4.02, on either side of the 2.5
    // limit.
    struct Case {
        const char* name;
        wren::Point point;
        std::optional<Anchor> expected;
    } cases[] = {
        {"first end", {190, 130}, Anchor::left},
        {"on the segment inside the first handle", {194, 134}, Anchor::left},
        {"second end", {490, 330}, Anchor::right},
        {"middle of the segment", {340.5, 230.5}, Anchor::inside},
        // The segment's outline is 5 points wide: 2.5 on either side of the line.
        {"2 points beside the segment", {340.5 - 1.4, 230.5 + 1.4}, Anchor::inside},
        {"4 points beside the segment", {340.5 - 2.9, 230.5 + 2.9}, std::nullopt},
        {"beyond the second end", {500, 340}, std::nullopt},
        {"far away", {100, 400}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(line.hitTest(c.point), c.expected) << c.name;
}

TEST_F(LineEntityTest, DraggingTheSegmentMovesBothEnds)
{
    drag(Anchor::inside, {340.5, 230.5}, 60, 40);
    const auto points = linePoints(line);
    ASSERT_EQ(points.size(), 2u);
    // 60 of 600 and 40 of 400 are both 0.1, so 0.25 becomes 0.35 and 0.75 becomes 0.85.
    EXPECT_DOUBLE_EQ(points[0].x, 0.35);
    EXPECT_DOUBLE_EQ(points[0].y, 0.35);
    EXPECT_DOUBLE_EQ(points[1].x, 0.85);
    EXPECT_DOUBLE_EQ(points[1].y, 0.85);
    EXPECT_TRUE(line.savedRects.empty());
}

// The end lands where the pointer took it: its point, not the handle's centre half a point off.
TEST_F(LineEntityTest, DraggingAnEndMovesOnlyThatPointByTheDragsDistance)
{
    drag(Anchor::right, {490, 330}, -60, 0);
    const auto points = linePoints(line);
    // The end that was not grabbed is compared exactly: it must not even pick up rounding.
    EXPECT_EQ(points[0], diagonal[0]);
    EXPECT_DOUBLE_EQ(points[1].x, 0.65);
    EXPECT_DOUBLE_EQ(points[1].y, 0.75);
}

TEST_F(LineEntityTest, AnEndGrabbedOffItsHandleDoesNotMove)
{
    // (300, 300) lies in neither handle, so naming the right anchor is not enough to move that
    // end.
    drag(Anchor::right, {300, 300}, 60, 0);
    EXPECT_EQ(linePoints(line), diagonal);
}

TEST_F(LineEntityTest, DrawsTheLineBetweenTheHandleCentresAndTheHandles)
{
    using Option = BaseEntity::DrawOption;
    struct Case {
        const char* name;
        BaseEntity::DrawOptions options;
        std::size_t lines, fills;
    } cases[] = {
        {"line only", BaseEntity::DrawOptions(Option::outline), 1, 0},
        {"handles only", BaseEntity::DrawOptions(Option::anchors), 0, 4},
        {"both", BaseEntity::DrawOptions(Option::outline) | Option::anchors, 1, 4},
    };
    for (const auto& c : cases) {
        line.drawOptions = c.options;
        RecordingEntityPainter painter;
        line.draw(painter, {0, 0, 800, 600});
        const auto lines = painter.of(Kind::strokePolyline);
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        // Each of the two handles takes two fills, a black square and a white one on top, which
        // makes four.
        EXPECT_EQ(painter.of(Kind::fillRect).size(), c.fills) << c.name;
        // With handles only there is no recorded line, and reading lines[0] would run past an
        // empty vector.
        if (!c.lines) continue;
        EXPECT_EQ(lines[0].points, (std::vector<wren::Point>{{190.5, 130.5}, {490.5, 330.5}})) << c.name;
        EXPECT_EQ(lines[0].lineWidth, 1) << c.name;
        EXPECT_EQ(lines[0].color, QColor(Qt::white)) << c.name;
    }
}

} // namespace
} // namespace corvane
