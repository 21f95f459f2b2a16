/*
 * Checks how the zoom, move and focus adapters expose a segment's values for editing and write the
 * edits back. An adapter lists its values under identifiers, takes an edit by identifier, writes
 * it into the shared values object and then tells an optional callback. The first tests call the
 * adapters and the move's consistency rule directly. The last ones put an adapter on a laid out
 * overlay through the controller and drag with the pointer, so an edit runs from overlay entity to
 * adapter to stored values, and for a move back to the other entity.
 */
#include "Corvane/annotations/PathEntity.h"
#include "Corvane/annotations/RectEntity.h"
#include "Corvane/timeline/EffectParametizables.h"
#include "Corvane/timeline/EffectSegmentValues.h"
#include "Corvane/timeline/ParameterizableViewController.h"
#include "tests/timeline/LaidOutOverlay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane {
namespace {

using testing::LaidOutOverlay;

const QString effectsTrack = QStringLiteral("EffectsTrackView");

// Returns a shared pointer so a test can hand the object to an adapter and still read what was
// written into it. Fields other than the rectangle keep their defaults until the test sets them.
template <class Values>
std::shared_ptr<Values> values(const wren::Rect& rect)
{
    auto made = std::make_shared<Values>();
    made->rectValue = rect;
    return made;
}

// The tolerance absorbs rounding in sums such as 0.25 + 0.1. Values that must stay untouched are
// compared with EXPECT_EQ instead.
void expectNear(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

void expectNear(const wren::Rect& actual, const wren::Rect& expected)
{
    expectNear(QRectF(actual.origin.x, actual.origin.y, actual.size.width, actual.size.height),
               QRectF(expected.origin.x, expected.origin.y, expected.size.width, expected.size.height));
}

// ---------------------------------------------------------------- what the adapters show

TEST(EffectParametizables, EachKindNamesItsSegmentAndItsValues)
{
    struct Case {
        std::shared_ptr<ParameterizableValueProtocol> adapter;
        QString id;
        std::vector<std::pair<QString, bool>> labelsAndRatios;
    };
    // Zoom and focus share the label "to" and differ in whether the ratio is kept. The focus
    // identifier is the largest unsigned 64-bit number, which would come out as -1 if the id were
    // formatted as signed.
    const std::vector<Case> cases{
        {std::make_shared<ZoomEffectParametizable>(EffectSegment{7, std::make_shared<ZoomEffectValues>()}),
         "MovieTrackZoomEffectSegment_7", {{"to", true}}},
        {std::make_shared<MoveEffectParametizable>(EffectSegment{0, std::make_shared<MoveEffectValues>()}),
         "MovieTrackMoveEffectSegment_0", {{"window", true}, {"path", false}}},
        {std::make_shared<FocusEffectParametizable>(
             EffectSegment{18446744073709551615u, std::make_shared<FocusEffectValues>()}),
         "FocusEffectSegment_18446744073709551615", {{"to", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(c.adapter->id(), c.id);
        const std::vector<ParameterizableValue> values = c.adapter->values();
        // Stops here on a mismatch, since the loop indexes both lists by the same position.
        ASSERT_EQ(values.size(), c.labelsAndRatios.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The identifier is the value's position in the list. The overlay tests rely on the
            // same order: a move's window is entity 0 and its path entity 1.
            EXPECT_EQ(values[i].identifier, int(i));
            EXPECT_EQ(values[i].label, c.labelsAndRatios[i].first);
            EXPECT_EQ(values[i].keepRatio, c.labelsAndRatios[i].second);
        }
    }
}

// ---------------------------------------------------------------- the move's rule

TEST(EffectSegmentValues, AMoveKeepsItsPointsWhereItsWindowFitsAndItsFirstPointAtTheCentre)
{
    struct Case {
        const char* what;
        wren::Rect rect;
        std::vector<wren::Point> points;
        // Tells which value was just edited and therefore leads: 0 is the window, 1 the path. With
        // 2 neither leads and the points are only clamped, so in the wide window case the first
        // point ends at 0.5 although the window's centre is at 0.6.
        int identifier;
        wren::Rect expectedRect;
        std::vector<wren::Point> expectedPoints;
    };
    // A window of width w and height h allows points from w/2 to 1 - w/2 across and h/2 to 1 - h/2
    // up. In the path case 0.95, 0.1 is clamped to 0.75, 0.25, and taking off half the window's
    // size of 0.5 gives the origin 0.5, 0.
    const std::vector<Case> cases{
        {"width 0.5 keeps x in 0.25…0.75, height 0.25 keeps y in 0.125…0.875", {0.1, 0.1, 0.5, 0.25},
         {{0.35, 0.225}, {0, 1}, {1, 0}}, 2, {0.1, 0.1, 0.5, 0.25}, {{0.35, 0.225}, {0.25, 0.875}, {0.75, 0.125}}},
        {"the window moved: the first point follows its centre", {0.5, 0.6, 0.5, 0.25}, {{0.3, 0.3}, {0.5, 0.5}}, 0,
         {0.5, 0.6, 0.5, 0.25}, {{0.75, 0.725}, {0.5, 0.5}}},
        {"the path moved: the window is centred on the clamped first point", {0.25, 0.25, 0.5, 0.5},
         {{0.95, 0.1}, {0.5, 0.5}}, 1, {0.5, 0, 0.5, 0.5}, {{0.75, 0.25}, {0.5, 0.5}}},
        {"a window wider than the video keeps the points in the middle", {0, 0, 1.2, 0.5}, {{0.9, 0.5}}, 2,
         {0, 0, 1.2, 0.5}, {{0.5, 0.5}}},
        {"an empty path leaves the window as it is", {0.1, 0.1, 0.5, 0.5}, {}, 1, {0.1, 0.1, 0.5, 0.5}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveEffectValues values;
        values.rectValue = c.rect;
        values.pointsValues = c.points;
        // Changes the values in place, so both the rectangle and the points are checked
        // afterwards.
        keepMoveConsistent(values, c.identifier);
        expectNear(values.rectValue, c.expectedRect);
        ASSERT_EQ(values.pointsValues.size(), c.expectedPoints.size());
        for (std::size_t i = 0; i < c.expectedPoints.size(); ++i) {
            EXPECT_NEAR(values.pointsValues[i].x, c.expectedPoints[i].x, 1e-9);
            EXPECT_NEAR(values.pointsValues[i].y, c.expectedPoints[i].y, 1e-9);
        }
    }
}

// ---------------------------------------------------------------- what the adapters refuse

TEST(EffectParametizables, UnknownIdentifiersAndValuesAnswerFalseAndWriteNothing)
{
    enum class Kind { zoom, move, focus };
    struct Case {
        const char* what;
        Kind kind;
        int identifier;
        EntityValue value;
    };
    // Valid as a move's path and different from the path stored below, so a mistaken write would
    // show.
    const std::vector<wren::Point> points{{0.5, 0.5}, {0.6, 0.6}};
    // Each case has one reason to be refused: either an identifier past the kind's last value, or
    // a known identifier with a value of the wrong type.
    const std::vector<Case> cases{
        {"zoom: identifier 1", Kind::zoom, 1, wren::Rect(0, 0, 1, 1)},
        {"zoom: points", Kind::zoom, 0, points},
        {"zoom: a point", Kind::zoom, 0, wren::Point{0.5, 0.5}},
        {"zoom: a text", Kind::zoom, 0, QStringLiteral("to")},
        {"move: a rectangle as its path", Kind::move, 1, wren::Rect(0, 0, 1, 1)},
        {"move: points as its window", Kind::move, 0, points},
        {"move: identifier 2", Kind::move, 2, wren::Rect(0, 0, 1, 1)},
        {"focus: points", Kind::focus, 0, points},
        {"focus: identifier 1", Kind::focus, 1, wren::Rect(0, 0, 1, 1)},
    };
    const wren::Rect rect(0.1, 0.1, 0.2, 0.2);
    const std::vector<wren::Point> path{{0.2, 0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int updates = 0;
        // The comma counts the call and then answers true, so a refusal below cannot come from the
        // callback.
        const auto onUpdate = [&updates](int) { return ++updates, true; };
        // Made anew for each case, so a write in one case cannot hide or cause a failure in the
        // next.
        const auto zoom = values<ZoomEffectValues>(rect);
        const auto move = values<MoveEffectValues>(rect);
        move->pointsValues = path;
        const auto focus = values<FocusEffectValues>(rect);
        // Exactly one of the three conditions below holds for a case, so the adapter is set before
        // it is used.
        std::unique_ptr<ParameterizableValueProtocol> adapter;
        if (c.kind == Kind::zoom) adapter = std::make_unique<ZoomEffectParametizable>(EffectSegment{1, zoom}, onUpdate);
        if (c.kind == Kind::move) adapter = std::make_unique<MoveEffectParametizable>(EffectSegment{1, move}, onUpdate);
        if (c.kind == Kind::focus)
            adapter = std::make_unique<FocusEffectParametizable>(EffectSegment{1, focus}, onUpdate);

        EXPECT_FALSE(adapter->update(c.identifier, c.value));
        EXPECT_EQ(updates, 0);
        // All three objects are checked, including the two the adapter was not given, and exactly,
        // since nothing may have been written.
        EXPECT_EQ(zoom->rectValue, rect);
        EXPECT_EQ(move->rectValue, rect);
        EXPECT_EQ(move->pointsValues, path);
        EXPECT_EQ(focus->rectValue, rect);
    }
}

TEST(EffectParametizables, AnAdapterOverValuesOfAnotherKindShowsAndWritesNothing)
{
    int updates = 0;
    const auto onUpdate = [&updates](int) { return ++updates, true; };
    const auto focus = values<FocusEffectValues>({0.1, 0.1, 0.2, 0.2});
    const auto zoom = values<ZoomEffectValues>({0.1, 0.1, 0.2, 0.2});
    // The constructor accepts values of another kind; the mismatch shows only in an empty list and
    // refused updates. The move and focus adapters share one zoom object, so a write by either
    // would show in it.
    ZoomEffectParametizable zoomOverFocus(EffectSegment{1, focus}, onUpdate);
    MoveEffectParametizable moveOverZoom(EffectSegment{2, zoom}, onUpdate);
    FocusEffectParametizable focusOverZoom(EffectSegment{3, zoom}, onUpdate);
    for (ParameterizableValueProtocol* adapter :
         std::initializer_list<ParameterizableValueProtocol*>{&zoomOverFocus, &moveOverZoom, &focusOverZoom}) {
        SCOPED_TRACE(adapter->id().toStdString());
        EXPECT_TRUE(adapter->values().empty());
        // A rectangle under identifier 0 is what all three kinds normally accept, so only the kind
        // of the values can be the reason for the refusal.
        EXPECT_FALSE(adapter->update(0, wren::Rect(0, 0, 1, 1)));
    }
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(focus->rectValue, wren::Rect(0.1, 0.1, 0.2, 0.2));
    EXPECT_EQ(zoom->rectValue, wren::Rect(0.1, 0.1, 0.2, 0.2));
}

// ---------------------------------------------------------------- on the overlay

class EffectOnOverlayTest : public ::testing::Test {
protected:
    // Must stay the first member: the overlay reference and the controller are initialised from it
    // in declaration order, and the controller is destroyed before the overlay it points to.
    LaidOutOverlay laidOut;
    ParameterizableView& overlay = *laidOut.overlay;
    ParameterizableViewController controller{&overlay};
};

TEST_F(EffectOnOverlayTest, ADraggedZoomRectangleIsWrittenAtEveryStep)
{
    const auto stored = values<ZoomEffectValues>({0.25, 0.25, 0.5, 0.5});
    std::vector<int> told;
    // The callback records the identifier and answers false. The expectations below show that the
    // answer neither undoes the write nor ends the drag.
    controller.setParameterizableObject(
        std::make_shared<ZoomEffectParametizable>(EffectSegment{4, stored},
                                                  [&told](int identifier) { return told.push_back(identifier), false; }),
        effectsTrack);
    const auto* rect = dynamic_cast<RectEntity*>(overlay.entity(0));
    ASSERT_TRUE(rect);
    EXPECT_TRUE(rect->keepRatio);
    // The normalized rectangle scaled to the picture: 0.25 of 400 is 100, 0.25 of 300 is 75, and
    // half of each gives 200 by 150.
    EXPECT_EQ(rect->drawRect, wren::Rect(100, 75, 200, 150));

    // The picture is 400 x 300: 40 x 30 points are a tenth of it.
    laidOut.dragThrough({{200, 150}, {220, 165}, {240, 180}});

    expectNear(stored->rectValue, wren::Rect(0.35, 0.35, 0.5, 0.5));
    // Three pointer positions give two reports, one for each move after the press.
    EXPECT_EQ(told, (std::vector<int>{0, 0}));
}

TEST_F(EffectOnOverlayTest, AFocusRectangleIsResizedFreely)
{
    const auto stored = values<FocusEffectValues>({0.25, 0.25, 0.5, 0.5});
    // Set away from the rectangle so the test can see that a resize writes the rectangle alone and
    // leaves the segment's other settings.
    stored->dimmedValue = 0.3;
    stored->cornerRadius = 8;
    // No callback is passed here, and the drag is still stored.
    controller.setParameterizableObject(std::make_shared<FocusEffectParametizable>(EffectSegment{4, stored}),
                                        effectsTrack);
    ASSERT_TRUE(dynamic_cast<RectEntity*>(overlay.entity(0)));
    EXPECT_FALSE(dynamic_cast<RectEntity*>(overlay.entity(0))->keepRatio);

    // The top-right handle, 40 points right: the width alone grows.
    laidOut.dragThrough({{300, 225}, {340, 225}});

    // 40 of 400 points add 0.1 to the width of 0.5. The height stays at 0.5 because the ratio is
    // not kept.
    expectNear(stored->rectValue, wren::Rect(0.25, 0.25, 0.6, 0.5));
    EXPECT_EQ(stored->dimmedValue, 0.3);
    EXPECT_EQ(stored->cornerRadius, 8);
}

TEST_F(EffectOnOverlayTest, AMovesPathAndWindowFollowEachOtherOnTheOverlay)
{
    const auto stored = values<MoveEffectValues>({0.25, 0.25, 0.5, 0.5});
    stored->pointsValues = {{0.5, 0.5}, {0.6, 0.4}};
    const auto adapter = std::make_shared<MoveEffectParametizable>(EffectSegment{9, stored});
    controller.setParameterizableObject(adapter, effectsTrack);
    // Both pointers are used again after the drags, so the entities must be updated in place and
    // not replaced.
    auto* window = dynamic_cast<RectEntity*>(overlay.entity(0));
    auto* path = dynamic_cast<PathEntity*>(overlay.entity(1));
    ASSERT_TRUE(window && path);

    // The first point dragged far to the top right: it stops where the window still fits, and the
    // window is centred on it.
    laidOut.dragThrough({{200, 150}, {380, 290}});
    // The pointer ends at 0.95 across and about 0.97 up, and a window of half the picture stops
    // the point at 0.75 both ways. The window's origin is then 0.75 - 0.25 = 0.5.
    expectNear(stored->rectValue, wren::Rect(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(stored->pointsValues.at(0), (wren::Point{0.75, 0.75}));
    // The window was not dragged itself, so this shows that the corrected values return to the
    // overlay.
    expectNear(window->normalizedRect, wren::Rect(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(path->points.at(0), (wren::Point{0.75, 0.75}));
    EXPECT_EQ(path->drawRects.at(0), EntityGeometry::handle({300, 225}));

    // The window dragged down and left: the first point goes to its centre.
    overlay.clearCurrentAnchor();
    // The press lies inside the window, now 200 to 400 by 150 to 300, and away from the first
    // point's handle at 300, 225. Moving by -40, -30 takes a tenth off each origin, giving 0.4 and
    // a centre of 0.65.
    laidOut.dragThrough({{250, 170}, {210, 140}});
    expectNear(stored->rectValue, wren::Rect(0.4, 0.4, 0.5, 0.5));
    EXPECT_NEAR(stored->pointsValues.at(0).x, 0.65, 1e-9);
    EXPECT_NEAR(stored->pointsValues.at(0).y, 0.65, 1e-9);
    EXPECT_NEAR(path->points.at(0).x, 0.65, 1e-9);
    // The second point already lies between 0.25 and 0.75 both ways, so neither drag changes it;
    // only the first point is tied to the window's centre.
    EXPECT_EQ(stored->pointsValues.at(1), (wren::Point{0.6, 0.4}));
}

} // namespace
} // namespace corvane
