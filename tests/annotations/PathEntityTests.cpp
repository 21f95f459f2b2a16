/*
 * Checks which points of a path can be grabbed, how double clicks, control-point actions and drags
 * change its list of points, and what it draws. Each case builds a new entity through make(),
 * which places it on the content rectangle and counts its self-updates. Hovering over a point or
 * ending a drag makes the entity give the fake host a control point with a handler, which a test
 * can call as the view would. The host and its counters live for a whole test, so loops that
 * compare counts reset them between cases.
 */
#include "Corvane/annotations/PathEntity.h"

#include "tests/annotations/EntityTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane {
namespace {

using testing::FakeEntityHost;
using testing::offsetContent;
using testing::RecordingEntityPainter;
using Points = std::vector<wren::Point>;

// On the overlay: (190, 130), (340, 230), (490, 130).
const Points threePoints{{0.25, 0.25}, {0.5, 0.5}, {0.75, 0.25}};
// Two points are the fewest a path may have, so removals are refused on this one. They lie at
// (190, 130) and (340, 230) on the overlay.
const Points twoPoints{{0.25, 0.25}, {0.5, 0.5}};

// The count is asserted first because the loop indexes both lists. A failed assertion leaves only
// this helper, and the calling test goes on.
void expectPointsNear(const Points& actual, const Points& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].x, expected[i].x) << "point " << i;
        EXPECT_DOUBLE_EQ(actual[i].y, expected[i].y) << "point " << i;
    }
}

class PathEntityTest : public ::testing::Test {
protected:
    // Replaces the entity of the previous case, but leaves selfUpdates and the host as they were.
    // The callback holds the fixture's address, which is sound because the fixture owns the path.
    PathEntity& make(const Points& points)
    {
        path = std::make_unique<PathEntity>(7, points);
        path->setContentRect(offsetContent);
        path->onSelfupdate = [this](BaseEntity&) { ++selfUpdates; };
        return *path;
    }
    Points points() const { return std::get<Points>(path->value()); }

    FakeEntityHost host;
    std::unique_ptr<PathEntity> path;
    int selfUpdates = 0;
};

TEST_F(PathEntityTest, AnswersInsideOnItsPointsOnly)
{
    make(threePoints);
    EXPECT_EQ(path->hitTest({340, 230}), Anchor::inside);
    // The third point is (490, 130), and its handle runs from (485, 125) up to (496, 136), so a
    // pointer 4 and 3 points off still holds it.
    EXPECT_EQ(path->hitTest({494, 133}), Anchor::inside);
    // Between two points there is only the drawn line, which does not hold the pointer.
    EXPECT_EQ(path->hitTest({265, 180}), std::nullopt);
}

TEST_F(PathEntityTest, DoubleClicksAddAndRemovePoints)
{
    // (580, 390) is 540 of 600 and 360 of 400 into the content, hence the new point (0.9, 0.9).
    // (700, 390) is past the right edge at 640. A double click on a point that may not go adds
    // nothing in its place.
    struct Case {
        const char* name;
        Points points;
        int clickCount;
        wren::Point at;
        bool changed;
        Points expected;
    } cases[] = {
        {"a single click", threePoints, 1, {340, 230}, false, threePoints},
        {"the first point stays", threePoints, 2, {190, 130}, false, threePoints},
        {"a later point goes", threePoints, 2, {340, 230}, true, {{0.25, 0.25}, {0.75, 0.25}}},
        {"two points stay two", twoPoints, 2, {340, 230}, false, twoPoints},
        {"free space in the picture adds a point", twoPoints, 2, {580, 390}, true, {{0.25, 0.25}, {0.5, 0.5}, {0.9, 0.9}}},
        {"outside the picture nothing", twoPoints, 2, {700, 390}, false, twoPoints},
    };
    for (const auto& c : cases) {
        make(c.points);
        EXPECT_EQ(path->handleClick({c.clickCount, {}}, host, c.at), c.changed) << c.name;
        expectPointsNear(points(), c.expected);
        // There is one rectangle per point, so a count that lagged behind would leave a handle
        // without its point or a point without its handle.
        EXPECT_EQ(path->drawRects.size(), c.expected.size()) << c.name;
    }
}

TEST_F(PathEntityTest, OffersAddOnTheFirstPointAndRemoveOnlyWhilePointsAreToSpare)
{
    using Actions = ControlPointActions;
    // Adding is offered on any of these points. Removing needs both a later point and more than
    // two points in the path.
    struct Case {
        const char* name;
        Points points;
        wren::Point over;
        Actions expected;
    } cases[] = {
        {"first point", threePoints, {190, 130}, Actions(ControlPointAction::add)},
        {"a later point", threePoints, {340, 230}, ControlPointAction::add | ControlPointAction::remove},
        {"a later point of a two-point path", twoPoints, {340, 230}, Actions(ControlPointAction::add)},
    };
    for (const auto& c : cases) {
        make(c.points);
        // The host appends to this list, so it is emptied for index 0 to be the present case's
        // control point.
        host.shown.clear();
        path->mouseMoved({}, host, c.over);
        ASSERT_EQ(host.shown.size(), 1u) << c.name;
        EXPECT_EQ(host.shown[0].actions, c.expected) << c.name;
        // Centred on the point itself.
        EXPECT_EQ(host.shown[0].at, c.over) << c.name;
    }
    host.shown.clear();
    path->mouseMoved({}, host, {265, 180});
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(PathEntityTest, ControlPointActionsChangeThePointsAndReportOnce)
{
    // Between two points the new one is their middle: 0.4 and 1 give 0.7, while 0.25 and 0.5 give
    // 0.375. After the last point there is no next one to meet, and the added point still stays
    // within the picture, with x at 1.0.
    struct Case {
        const char* name;
        Points points;
        ControlPointAction action;
        std::size_t index;
        Points expected;
    } cases[] = {
        {"add after the last point", {{0.2, 0.1}, {0.95, 0.2}}, ControlPointAction::add, 1, {{0.2, 0.1}, {0.95, 0.2}, {1.0, 0.3}}},
        {"add between two points", {{0, 0}, {0.4, 0.4}, {1, 1}}, ControlPointAction::add, 1, {{0, 0}, {0.4, 0.4}, {0.7, 0.7}, {1, 1}}},
        {"add after the first point", twoPoints, ControlPointAction::add, 0, {{0.25, 0.25}, {0.375, 0.375}, {0.5, 0.5}}},
        {"remove a later point", threePoints, ControlPointAction::remove, 2, {{0.25, 0.25}, {0.5, 0.5}}},
    };
    for (const auto& c : cases) {
        make(c.points);
        // The host outlives the cases, so its counts start again here. Its counterpart selfUpdates
        // is reset at the end of the loop.
        host.hidden = host.redisplays = 0;
        path->applyControlPointAction(c.action, c.index, host);
        expectPointsNear(points(), c.expected);
        EXPECT_EQ(path->drawRects.size(), c.expected.size()) << c.name;
        EXPECT_EQ(selfUpdates, 1) << c.name;
        EXPECT_EQ(host.hidden, 1) << c.name;
        EXPECT_EQ(host.redisplays, 1) << c.name;
        selfUpdates = 0;
    }
}

// A path never shrinks below two points, and its first point stays, whatever action arrives.
TEST_F(PathEntityTest, RefusedRemovalsChangeNothing)
{
    // Three points have the indices 0 to 2, so 3 is the first index out of range.
    struct Case {
        const char* name;
        Points points;
        std::size_t index;
    } cases[] = {
        {"two points left", twoPoints, 1},
        {"the first point", threePoints, 0},
        {"no such point", threePoints, 3},
    };
    for (const auto& c : cases) {
        make(c.points);
        path->applyControlPointAction(ControlPointAction::remove, c.index, host);
        // Exact equality is meant: a refused removal must not touch the points at all.
        EXPECT_EQ(points(), c.points) << c.name;
        EXPECT_EQ(selfUpdates, 0) << c.name;
    }
}

TEST_F(PathEntityTest, TheShownHandlerActsOnThePointItWasShownFor)
{
    make(threePoints);
    path->mouseMoved({}, host, {340, 230});
    ASSERT_EQ(host.shown.size(), 1u);
    // The handler gets only the action. The point it acts on, index 1 here, was fixed when the
    // control point was shown.
    host.shown[0].handler(ControlPointAction::remove);
    expectPointsNear(points(), {{0.25, 0.25}, {0.75, 0.25}});
    EXPECT_EQ(selfUpdates, 1);

    // The view may keep the handler after the entity went: it then does nothing.
    path->mouseMoved({}, host, {190, 130});
    path.reset();
    // The counts are taken after the entity is destroyed, so anything its destruction might do to
    // the host is not blamed on the handler.
    const int hidden = host.hidden, redisplays = host.redisplays;
    host.shown.back().handler(ControlPointAction::add);
    EXPECT_EQ(host.hidden, hidden) << "the control point was not hidden for a gone entity";
    EXPECT_EQ(host.redisplays, redisplays);
    EXPECT_EQ(selfUpdates, 1);
}

TEST_F(PathEntityTest, DraggingMovesTheGrabbedPointAndShowsTheControlPointAfter)
{
    make(threePoints);
    path->beginMove(Anchor::inside, host, {340, 230});
    EXPECT_EQ(host.hidden, 1);
    // 30 of 600 is 0.05 and -20 of 400 is -0.05, so (0.5, 0.5) becomes (0.55, 0.45).
    path->move(Anchor::inside, 30, -20);
    path->endMove(Anchor::inside, host, {370, 210});
    expectPointsNear(points(), {{0.25, 0.25}, {0.55, 0.45}, {0.75, 0.25}});
    // Exactly one control point for the whole drag: none may appear while the point is still
    // moving.
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NEAR(host.shown[0].at.x, 370, 1e-9);
    EXPECT_NEAR(host.shown[0].at.y, 210, 1e-9);
}

TEST_F(PathEntityTest, DrawsItsPolylineAndHandlesWhateverTheOptions)
{
    // An empty set of options asks for neither outline nor handles, and the path has to draw both
    // all the same.
    make(threePoints).drawOptions = {};
    RecordingEntityPainter painter;
    path->draw(painter, {0, 0, 800, 600});
    const auto lines = painter.of(RecordingEntityPainter::Kind::strokePolyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (Points{{190.5, 130.5}, {340.5, 230.5}, {490.5, 130.5}}));
    EXPECT_EQ(lines[0].lineWidth, 2);
    // Three handles with a black and a white square each.
    EXPECT_EQ(painter.of(RecordingEntityPainter::Kind::fillRect).size(), 6u);
}

} // namespace
} // namespace corvane
