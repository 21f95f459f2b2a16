/*
 * Drives an overlay of selectable shapes with the mouse, key and paint events a widget receives,
 * and judges it by what the entities, its delegate and the view underneath record. Apart from the
 * last test, which uses a lone control point bar, the tests build a fresh LaidOutOverlay, add
 * entities and send input at overlay points that widgetPoint turns into widget positions. The
 * overlay measures 400 by 300 and its points run upwards, so expected numbers come from flipping y
 * or from multiplying fractions by that size. No event loop runs here: results are read straight
 * after the input.
 */
#include "Corvane/annotations/AnnotationTool.h"
#include "Corvane/annotations/PathEntity.h"
#include "Corvane/annotations/RectEntity.h"
#include "Corvane/main-view/ContentRects.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/services/NotificationsObserver.h"
#include "Corvane/timeline/ControlPointView.h"
#include "tests/timeline/LaidOutOverlay.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::LaidOutOverlay;
using testing::RecordingEntity;
using testing::widgetPoint;

// Lacks the onlyWhenSelected flag, so entities with these options do not wait for a selection to
// be drawn.
const BaseEntity::DrawOptions outlineAndAnchors =
    BaseEntity::DrawOptions(BaseEntity::DrawOption::outline) | BaseEntity::DrawOption::anchors;
const BaseEntity::DrawOptions onlyWhenSelected = outlineAndAnchors | BaseEntity::DrawOption::onlyWhenSelected;

// The overlay takes ownership, so the reference is good only while the entity stays in it. The
// unchecked cast holds because addEntity answers the entity just handed over. The body is given in
// overlay points, not in fractions as for addRectEntity.
RecordingEntity& addRecording(ParameterizableView& overlay, std::int64_t id, const wren::Rect& body)
{
    return static_cast<RecordingEntity&>(overlay.addEntity(std::make_unique<RecordingEntity>(id, body)));
}

// A path whose double-click hooks are logged; it answers no hit test.
class RecordingPath : public PathEntity {
public:
    // The points matter to no check, since hit tests are answered with nothing; the path only has
    // to exist to be offered events.
    explicit RecordingPath(std::int64_t entityId) : PathEntity(entityId, {{2, 2}, {3, 3}}) {}
    // Hooks in the order they ran, with the click count after a colon where it is logged: the
    // second press of a double click gives handleClick:2.
    std::vector<std::string> calls;
    // With no hit ever answered, an event that still reaches this path was sent to it for being a
    // path, not for lying under the pointer.
    std::optional<Anchor> hitTest(const wren::Point&) const override { return std::nullopt; }
    bool handleClick(const EntityMouseEvent& event, EntityHost&, const wren::Point&) override
    {
        calls.push_back("handleClick:" + std::to_string(event.clickCount));
        return true;
    }
    bool mouseUp(const EntityMouseEvent& event, EntityHost&, const wren::Point&) override
    {
        calls.push_back("mouseUp:" + std::to_string(event.clickCount));
        return true;
    }
    void mouseMoved(const EntityMouseEvent&, EntityHost&, const wren::Point&) override { calls.push_back("mouseMoved"); }
};

// ---------------------------------------------------------------- coordinates

// The main view hands widget rectangles (y down) and its document-to-widget map; entities get
// them in overlay points (y up), once flipped.
TEST(ParameterizableViewGeometry, RectanglesFromTheMainViewLandInOverlayPointsWithYUp)
{
    LaidOutOverlay laidOut;
    ParameterizableView& overlay = *laidOut.overlay;
    // The overlay is 300 high, so a rectangle's overlay y is 300 - top - height: 300 - 20 - 100 =
    // 180 for the image and 300 - 30 - 50 = 220 for the content.
    const QRectF image(50, 20, 200, 100);
    const QRectF content(60, 30, 100, 50);
    overlay.setContentRects({image, content, ContentRects::documentToView(QRectF(0, 0, 100, 50), image)});

    const EntityContentsRects rects = overlay.entityContentsRects();
    EXPECT_EQ(rects.imageRect, wren::Rect(50, 180, 200, 100));
    EXPECT_EQ(rects.contentRect, wren::Rect(60, 220, 100, 50));
    // The document's bottom left is the picture's bottom left; its top right the picture's top right.
    EXPECT_EQ(rects.transform.map(QPointF(0, 0)), QPointF(50, 180));
    // A document of 100 by 50 shown at 200 by 100 is doubled: (100, 50) becomes (200, 100), and
    // added to the origin (50, 180) it gives (250, 280).
    EXPECT_EQ(rects.transform.map(QPointF(100, 50)), QPointF(250, 280));

    RecordingEntity& onImage = addRecording(overlay, 1, rects.imageRect);
    RecordingEntity& onContent = addRecording(overlay, 2, rects.contentRect);
    // Passing false puts entity 2 on the content rectangle, while entity 1, which is not updated,
    // keeps the image rectangle it got by default.
    overlay.updateEntity(2, std::nullopt, false);
    EXPECT_EQ(onImage.contentRect(), rects.imageRect);
    EXPECT_EQ(onContent.contentRect(), rects.contentRect);
    EXPECT_EQ(onImage.contentRects(), rects);

    // A click near the top of the picture on screen is near its top in overlay points.
    testing::click(overlay, QPointF(55, 25));
    // The content rectangle begins at x = 60, so x = 55 hits entity 1 alone. Without the flip, y =
    // 25 would lie below the image, which starts at 180, and nothing would be selected.
    ASSERT_EQ(laidOut.delegate.selections, (std::vector<std::optional<std::int64_t>>{1}));
    EXPECT_EQ(overlay.fromWidget(QPointF(55, 25)), (wren::Point{55, 275}));
    // The way back is the same flip: 300 - 180 - 100 = 20 restores the image's top.
    EXPECT_EQ(overlay.toWidget(wren::Rect(50, 180, 200, 100)), image);
}

TEST(ParameterizableViewGeometry, ARectangleWithoutAreaStaysTheZeroRectangle)
{
    LaidOutOverlay laidOut;
    // Flipped like any other, an empty rectangle would land at y = 300 - 0 - 0 = 300 and no longer
    // equal the default one, so the empty case has to bypass the flip.
    laidOut.overlay->setContentRects({});
    EXPECT_EQ(laidOut.overlay->entityContentsRects().imageRect, wren::Rect());
    EXPECT_EQ(laidOut.overlay->entityContentsRects().contentRect, wren::Rect());
}

// ---------------------------------------------------------------- hit test

// Rectangle 1 (100, 75, 200, 150) lies inside rectangle 2 (80, 60, 240, 180), drawn on top of it;
// path 0 has a point at (160, 120) over both.
TEST(ParameterizableViewHitTest, HandlesThenPathPointsThenTheBodyOnTop)
{
    LaidOutOverlay laidOut;
    ParameterizableView& overlay = *laidOut.overlay;
    // Fractions of the 400 by 300 picture: (0.4, 0.4) becomes (160, 120), and a rectangle of 0.25,
    // 0.25, 0.5, 0.5 becomes (100, 75, 200, 150).
    overlay.addPathEntity({{0.4, 0.4}, {0.9, 0.9}}, 0, outlineAndAnchors);
    overlay.addRectEntity(false, 1, outlineAndAnchors, {0.25, 0.25, 0.5, 0.5});
    overlay.addRectEntity(false, 2, outlineAndAnchors, {0.2, 0.2, 0.6, 0.6});

    // An empty id means that nothing may be hit. The anchor defaults to inside, which is also what
    // a hit on a path's point is expected to answer.
    struct Case {
        const char* what;
        wren::Point at;
        std::optional<std::int64_t> id;
        Anchor anchor = Anchor::inside;
    };
    // (100, 75) is the lower left corner of rectangle 1 and also inside rectangle 2, which spans
    // 80 to 320 by 60 to 240. At (90, 200) only rectangle 2 is left, as rectangle 1 starts at x =
    // 100.
    const std::vector<Case> cases{
        {"a handle beats the body drawn over it", {100, 75}, 1, Anchor::bottomLeft},
        {"a handle of the top entity", {320, 240}, 2, Anchor::topRight},
        {"a path's point beats the bodies", {160, 120}, 0},
        {"among bodies the one drawn last", {250, 200}, 2},
        {"a body alone", {90, 200}, 2},
        {"nothing", {10, 10}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = overlay.hitTestEntities(c.at);
        // Stops the test on a mismatch, so once the next line is passed both optionals hold a
        // value and can be dereferenced.
        ASSERT_EQ(hit.has_value(), c.id.has_value());
        if (!hit) continue;
        EXPECT_EQ(hit->id, *c.id);
        EXPECT_EQ(hit->anchor, c.anchor);

        // A click there grabs the same.
        testing::click(overlay, widgetPoint(c.at));
        ASSERT_TRUE(overlay.currentAnchor());
        EXPECT_EQ(overlay.currentAnchor()->id, *c.id);
        EXPECT_EQ(overlay.currentAnchor()->anchor, c.anchor);
        EXPECT_TRUE(overlay.entity(*c.id)->isSelected);
        // The next case must begin with nothing grabbed: a click made while an entity is grabbed
        // follows other rules, such as switching handles quietly.
        overlay.clearCurrentAnchor();
    }
}

// ---------------------------------------------------------------- clicks

TEST(ParameterizableViewClicks, AClickGrabsAnEntityAndAnotherOfItsHandlesSwitchesQuietly)
{
    LaidOutOverlay laidOut;
    testing::CountingOverlay& overlay = *laidOut.overlay;
    RecordingEntity& entity = addRecording(overlay, 1000, {100, 100, 100, 100});
    // Ten points square and centred on (100, 150), the middle of the body's left edge. A click
    // there meets both handle and body, and the handle must win.
    entity.handle = wren::Rect(95, 145, 10, 10);

    testing::click(overlay, widgetPoint(150, 150));
    ASSERT_TRUE(overlay.currentAnchor());
    EXPECT_EQ(overlay.currentAnchor()->anchor, Anchor::inside);
    EXPECT_TRUE(entity.isSelected);
    EXPECT_EQ(overlay.selectedEntity(), 1000);
    EXPECT_EQ(laidOut.delegate.selections, (std::vector<std::optional<std::int64_t>>{1000}));

    // Taken after the first click, so that only redraws asked for by the second one can change the
    // number.
    const int displays = overlay.displays;
    testing::click(overlay, widgetPoint(100, 150));
    EXPECT_EQ(overlay.currentAnchor()->anchor, Anchor::left);
    EXPECT_EQ(overlay.displays, displays);
    // Still the one report from the first click: another handle of an entity already grabbed is no
    // new selection.
    EXPECT_EQ(laidOut.delegate.selections.size(), 1u);
}

// The same point (10, 10), off the body, is pressed in both halves; whether an entity is grabbed
// decides who gets the click.
TEST(ParameterizableViewClicks, AMissGoesToTheViewUnderneathUnlessSomethingIsGrabbed)
{
    LaidOutOverlay laidOut;
    ParameterizableView& overlay = *laidOut.overlay;
    RecordingEntity& entity = addRecording(overlay, 1000, {100, 100, 100, 100});

    // Nothing grabbed: the press, the drag and the release are the view's under the overlay.
    testing::press(overlay, widgetPoint(10, 10));
    testing::drag(overlay, widgetPoint(30, 30));
    testing::release(overlay, widgetPoint(30, 30));
    // The gesture is handed down whole. A view that got the press without the release would be
    // left in the middle of a drag.
    EXPECT_EQ(laidOut.under.presses, 1);
    EXPECT_EQ(laidOut.under.moves, 1);
    EXPECT_EQ(laidOut.under.releases, 1);
    EXPECT_TRUE(laidOut.delegate.selections.empty());

    // Something grabbed: the miss lets it go and tells that nothing is selected.
    testing::click(overlay, widgetPoint(150, 150));
    testing::click(overlay, widgetPoint(10, 10));
    // Unchanged since the first half, so the overlay kept both the press and the release of the
    // click that let the entity go.
    EXPECT_EQ(laidOut.under.presses, 1);
    EXPECT_EQ(laidOut.under.releases, 1);
    EXPECT_FALSE(overlay.currentAnchor());
    EXPECT_FALSE(entity.isSelected);
    EXPECT_EQ(laidOut.delegate.selections, (std::vector<std::optional<std::int64_t>>{1000, std::nullopt}));
}

// The tool outranks the entities: the click at (150, 150) lands on a body that is grabbed as usual
// once the tool has been dropped.
TEST(ParameterizableViewClicks, WhileAToolIsSetItTakesThePressesAndReleases)
{
    struct CountingTool : AnnotationTool {
        int presses = 0, releases = 0, entered = 0, exited = 0;
        void mousePressed(QMouseEvent&) override { ++presses; }
        void mouseReleased(QMouseEvent&) override { ++releases; }
        void mouseEntered(QEvent&) override { ++entered; }
        void mouseExited(QEvent&) override { ++exited; }
    };
    LaidOutOverlay laidOut;
    ParameterizableView& overlay = *laidOut.overlay;
    RecordingEntity& entity = addRecording(overlay, 1000, {100, 100, 100, 100});
    auto owned = std::make_unique<CountingTool>();
    // Taken before the move, because owned is empty afterwards.
    CountingTool& tool = *owned;
    overlay.setAnnotationTool(std::move(owned));

    testing::click(overlay, widgetPoint(150, 150));
    EXPECT_EQ(tool.presses, 1);
    EXPECT_EQ(tool.releases, 1);
    EXPECT_FALSE(entity.isSelected);
    EXPECT_TRUE(laidOut.delegate.selections.empty());

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&overlay, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&overlay, &leave);
    EXPECT_EQ(tool.entered, 1);
    EXPECT_EQ(tool.exited, 1);

    // The tool is not read from here on: it belonged to the overlay, and its counts were checked
    // while it was still set.
    overlay.dropAnnotationTool();
    testing::click(overlay, widgetPoint(150, 150));
    EXPECT_TRUE(entity.isSelected);
}

TEST(ParameterizableViewClicks, EnteringAndLeavingAreAnnouncedWithTheOverlay)
{
    LaidOutOverlay laidOut;
    // Declared before the observer, which is therefore destroyed first; its callbacks hold a
    // reference to this vector.
    std::vector<std::pair<std::string, const void*>> heard;
    NotificationsObserver observer;
    // The name is captured by value because the loop variable is gone by the time a notification
    // arrives.
    for (const std::string_view name :
         {NotificationName::didEnterParametizableView, NotificationName::didExitParametizableView})
        observer.observe(std::string(name), [&heard, name](const wren::Notification& notification) {
            heard.emplace_back(std::string(name), notification.object);
        });

    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(laidOut.overlay, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(laidOut.overlay, &leave);

    // The overlay pointer has a derived type and void pointers compare by bare address, so it is
    // cast first to the class whose address the notification is expected to carry.
    const void* overlay = static_cast<ParameterizableView*>(laidOut.overlay);
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, const void*>>{{"DidEnterParametizableView", overlay},
                                                                      {"DidExitParametizableView", overlay}}));
}

// ---------------------------------------------------------------- keys

// The overlay becomes the key view from the keyboard as by a click: Tab from the control before it
// reaches it.
TEST(ParameterizableViewKeys, TabReachesTheOverlay)
{
    LaidOutOverlay laidOut;
    // Owned by its parent. Sharing a window with the overlay is what lets setTabOrder link the
    // two.
    auto* before = new QLineEdit(&laidOut.under);
    QWidget::setTabOrder(before, laidOut.overlay);
    laidOut.under.show();
    before->setFocus();
    // focusWidget answers the window's own record of its focused child, so the check does not
    // depend on the platform activating the window.
    ASSERT_EQ(laidOut.under.focusWidget(), before);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(laidOut.under.focusWidget(), laidOut.overlay);
}

// ---------------------------------------------------------------- drags

TEST(ParameterizableViewDrags, EveryStepIsReportedWithItsOffsetFromTheStart)
{
    LaidOutOverlay laidOut;
    RecordingEntity& entity = addRecording(*laidOut.overlay, 7, {100, 100, 100, 100});

    // The first point is the press, the later ones are motions, and the release comes at the last:
    // four points make three steps.
    laidOut.dragThrough({{150, 150}, {160, 155}, {190, 120}, {150, 150}});

    ASSERT_TRUE(entity.began);
    EXPECT_EQ(*entity.began, (wren::Point{150, 150}));
    // Measured from the press, not from the step before: (190, 120) - (150, 150) = (40, -30),
    // where the difference from (160, 155) would be (30, -35).
    EXPECT_EQ(entity.offsets, (std::vector<wren::Point>{{10, 5}, {40, -30}, {0, 0}}));
    // One report for each motion; the release ends the drag but adds none.
    ASSERT_EQ(laidOut.delegate.values.size(), 3u);
    EXPECT_EQ(laidOut.delegate.values[1], std::make_pair(EntityValue(wren::Point{40, -30}), std::int64_t(7)));
    ASSERT_TRUE(entity.ended);
    EXPECT_EQ(*entity.ended, (wren::Point{150, 150}));
}

// However far the first motion event comes from the press, the entity follows the pointer the
// whole way from where the button went down.
TEST(ParameterizableViewDrags, TheFirstMotionIsPartOfTheDrag)
{
    LaidOutOverlay laidOut;
    RecordingEntity& entity = addRecording(*laidOut.overlay, 7, {100, 100, 100, 100});

    laidOut.dragThrough({{150, 150}, {190, 120}});

    ASSERT_TRUE(entity.began);
    EXPECT_EQ(*entity.began, (wren::Point{150, 150}));
    // The single motion is reported in full. Starting the drag only at the first motion would lose
    // it or give a zero offset.
    EXPECT_EQ(entity.offsets, (std::vector<wren::Point>{{40, -30}}));
}

TEST(ParameterizableViewDrags, NothingMovesBeforeThePreviewIsLaidOut)
{
    LaidOutOverlay laidOut;
    RecordingEntity& entity = addRecording(*laidOut.overlay, 7, {100, 100, 100, 100});
    // Takes the picture away after the entity was added. The body is fixed in overlay points, so
    // the press can still hit it.
    laidOut.overlay->setContentRect(QRectF());

    laidOut.dragThrough({{150, 150}, {160, 155}, {190, 120}});

    // The press selects as usual; it is the drag that is refused, from its start to its end.
    EXPECT_TRUE(entity.isSelected);
    EXPECT_FALSE(entity.began);
    EXPECT_TRUE(entity.offsets.empty());
    EXPECT_FALSE(entity.ended);
    EXPECT_TRUE(laidOut.delegate.values.empty());
}

// ---------------------------------------------------------------- double clicks

TEST(ParameterizableViewDoubleClicks, WhileAPathIsShownDoubleClicksAreItsAlone)
{
    LaidOutOverlay laidOut;
    // The text lies right under the pointer while the path answers no hit, so only the presence of
    // a path can send the events elsewhere.
    RecordingEntity& text = addRecording(*laidOut.overlay, 1000, {100, 100, 100, 100});
    auto& path = static_cast<RecordingPath&>(laidOut.overlay->addEntity(std::make_unique<RecordingPath>(0)));

    testing::doubleClick(*laidOut.overlay, widgetPoint(150, 150));

    // The first click leaves no entry with a count of 1: these hooks are for the double click.
    EXPECT_EQ(path.calls, (std::vector<std::string>{"handleClick:2", "mouseUp:2"}));
    EXPECT_TRUE(text.calls.empty());
    ASSERT_EQ(laidOut.delegate.values.size(), 2u);
    EXPECT_EQ(laidOut.delegate.values[0].second, 0);
    EXPECT_EQ(laidOut.delegate.values[1].second, 0);
}

TEST(ParameterizableViewDoubleClicks, WithoutAPathTheGrabbedEntityGetsThemAndItsReleaseCounts)
{
    LaidOutOverlay laidOut;
    RecordingEntity& text = addRecording(*laidOut.overlay, 1000, {100, 100, 100, 100});
    // The value the entity answers with, which the report below has to carry.
    text.current = {0.5, 0.25};

    testing::doubleClick(*laidOut.overlay, widgetPoint(150, 150));

    EXPECT_EQ(text.calls, (std::vector<std::string>{"handleClick:2", "mouseUp:2"}));
    // The press's answer is not used; the release's is.
    ASSERT_EQ(laidOut.delegate.values.size(), 1u);
    EXPECT_EQ(laidOut.delegate.values[0], std::make_pair(EntityValue(wren::Point{0.5, 0.25}), std::int64_t(1000)));
}

// A drag that follows the second press of a double click runs from that press, not the first.
TEST(ParameterizableViewDoubleClicks, ADragAfterTheSecondPressStartsThere)
{
    LaidOutOverlay laidOut;
    RecordingEntity& entity = addRecording(*laidOut.overlay, 7, {100, 100, 100, 100});

    testing::click(*laidOut.overlay, widgetPoint(150, 150));
    testing::sendMouse(*laidOut.overlay, QEvent::MouseButtonDblClick, widgetPoint(160, 160));
    testing::drag(*laidOut.overlay, widgetPoint(170, 150));

    ASSERT_TRUE(entity.began);
    EXPECT_EQ(*entity.began, (wren::Point{160, 160}));
    // (170, 150) - (160, 160) = (10, -10); counted from the first press it would be (20, 0).
    EXPECT_EQ(entity.offsets, (std::vector<wren::Point>{{10, -10}}));
}

TEST(ParameterizableViewDoubleClicks, MovesWithoutAButtonGoToTheFirstPathOnly)
{
    LaidOutOverlay laidOut;
    auto& first = static_cast<RecordingPath&>(laidOut.overlay->addEntity(std::make_unique<RecordingPath>(0)));
    auto& second = static_cast<RecordingPath&>(laidOut.overlay->addEntity(std::make_unique<RecordingPath>(1)));

    testing::hover(*laidOut.overlay, widgetPoint(20, 20));

    EXPECT_EQ(first.calls, (std::vector<std::string>{"mouseMoved"}));
    EXPECT_TRUE(second.calls.empty());
}

// ---------------------------------------------------------------- drawing

TEST(ParameterizableViewDrawing, EntitiesShownOnlyWhenSelectedWaitForTheirSelection)
{
    LaidOutOverlay laidOut;
    ParameterizableView& overlay = *laidOut.overlay;
    // The three entities share one rectangle, so their place cannot explain a difference in
    // drawing; only options and selection can.
    RecordingEntity& hidden = addRecording(overlay, 1000, {10, 10, 10, 10});
    RecordingEntity& selected = addRecording(overlay, 1001, {10, 10, 10, 10});
    RecordingEntity& effect = addRecording(overlay, 0, {10, 10, 10, 10});
    hidden.drawOptions = onlyWhenSelected;
    selected.drawOptions = onlyWhenSelected;
    overlay.selectEntity(1001);

    QImage image(overlay.size(), QImage::Format_ARGB32_Premultiplied);
    // render paints into the image before it returns, so the draw counts can be read on the next
    // line.
    overlay.render(&image);

    EXPECT_EQ(hidden.draws, 0);
    EXPECT_EQ(selected.draws, 1);
    EXPECT_EQ(effect.draws, 1);
}

// ---------------------------------------------------------------- the control point

TEST(ParameterizableViewControlPoint, HoveringAPathPointOffersItsActionsCentredOnIt)
{
    LaidOutOverlay laidOut;
    ParameterizableView& overlay = *laidOut.overlay;
    // In overlay points the first two are (100, 150) and (300, 150): a quarter and three quarters
    // of 400, at half of 300.
    overlay.addPathEntity({{0.25, 0.5}, {0.75, 0.5}, {0.5, 0.9}}, 0, outlineAndAnchors);
    ControlPointView& bar = overlay.controlPointView();
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(bar.size(), QSize(64, 32));

    struct Case {
        const char* what;
        wren::Point at;
        bool canRemove;
    };
    for (const Case& c : {Case{"the first point: add only", {100, 150}, false},
                          Case{"another point: add and remove", {300, 150}, true}}) {
        SCOPED_TRACE(c.what);
        testing::hover(overlay, widgetPoint(c.at));
        EXPECT_FALSE(bar.isHidden());
        // QRectF keeps the exact middle: a bar 64 wide with its left at 68 is centred on 100,
        // whereas the integer QRect::center would answer 99.
        EXPECT_EQ(QRectF(bar.geometry()).center(), widgetPoint(c.at));
        EXPECT_TRUE(bar.plusButton()->isEnabled());
        EXPECT_EQ(bar.minusButton()->isEnabled(), c.canRemove);
    }

    // Adding a point after the hovered one reports the new path.
    bar.plusButton()->click();
    EXPECT_TRUE(bar.isHidden());
    ASSERT_FALSE(laidOut.delegate.values.empty());
    // Null if the value is of another kind than a list of points, which the assertion catches
    // before it is read.
    const auto* points = std::get_if<std::vector<wren::Point>>(&laidOut.delegate.values.back().first);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->size(), 4u);
    EXPECT_EQ(laidOut.delegate.values.back().second, 0);
}

TEST(ParameterizableViewControlPoint, TheBarsButtonsAreNamedAndLeavingHidesIt)
{
    ControlPointView bar;
    EXPECT_EQ(bar.plusButton()->accessibleName(), "Add point");
    EXPECT_EQ(bar.minusButton()->accessibleName(), "Remove point");
    EXPECT_FALSE(bar.plusButton()->icon().isNull());
    EXPECT_FALSE(bar.minusButton()->icon().isNull());

    std::vector<ControlPointAction> chosen;
    // The bar edits no path itself: it passes on which button was pressed and leaves the change to
    // its owner, so it can be tested without an overlay.
    bar.onControlPointAction = [&chosen](ControlPointView&, ControlPointAction action) { chosen.push_back(action); };
    bar.minusButton()->click();
    bar.plusButton()->click();
    EXPECT_EQ(chosen, (std::vector<ControlPointAction>{ControlPointAction::remove, ControlPointAction::add}));

    // Shown first, or the check for hidden would hold without the leave event having done
    // anything.
    bar.show();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_TRUE(bar.isHidden());
}

} // namespace
} // namespace corvane
