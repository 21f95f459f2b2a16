/*
 * Exercises a ParameterizableViewController between an overlay's entities and two sources: a list
 * of annotations and one edited object with its values. Loading goes from the sources to the
 * overlay, where an object's values keep their own identifiers (0 and 1 here) and annotations are
 * numbered from 1000. Edits and selections come back by id, either through mouse input on the
 * overlay or by calling the controller's delegate methods directly, and end in the annotation's
 * values, in the object's update or in a recorder. Something must be loaded before its id is used,
 * and a reload of the annotations gives their ids out afresh.
 */
#include "Corvane/annotations/LineEntity.h"
#include "Corvane/annotations/PathEntity.h"
#include "Corvane/annotations/RectEntity.h"
#include "Corvane/annotations/TextEntity.h"
#include "Corvane/timeline/ParameterizableViewController.h"
#include "tests/support/CapturedLog.h"
#include "tests/timeline/LaidOutOverlay.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

using testing::LaidOutOverlay;
using testing::widgetPoint;

// These stand in lists long enough for their kind, so an annotation holding one is left out for
// the number itself and not for its count of values.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Coordinates are fractions of the picture. A rectangle or ellipse takes x, y, width and height, a
// line takes its two end points, and a text takes only its origin because its size is measured
// from the text and font.
std::shared_ptr<AnnotationSettings> annotation(const char* type, std::vector<double> values, QString text = {})
{
    auto made = std::make_shared<AnnotationSettings>(QString::fromLatin1(type), std::move(values),
                                                     QMap<QString, QString>());
    made->text = std::move(text);
    // Text is measured in this font, so the family is one the running system reports as its own.
    made->setFontName(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    return made;
}

struct RecordingAnnotationsDelegate : ParameterizableViewAnnotationsDelegate {
    // Kept in order and with repeats, so a test can tell one report of a selection from two of the
    // same annotation.
    std::vector<std::shared_ptr<AnnotationSettings>> selected;
    int changes = 0;
    void annotationDidSelect(const std::shared_ptr<AnnotationSettings>& chosen) override
    {
        selected.push_back(chosen);
    }
    void annotationsDidChange() override { ++changes; }
};

// An edited object whose values and answer are set by the test.
struct FakeObject : ParameterizableValueProtocol {
    explicit FakeObject(QString objectId) : identity(std::move(objectId)) {}
    QString identity;
    // One rectangle under identifier 0, which becomes entity 0 on the overlay. Tests change it in
    // place or add a second value.
    std::vector<ParameterizableValue> shown{{0, wren::Rect(0.25, 0.25, 0.5, 0.5), QStringLiteral("to"), true}};
    // What update returns: true asks the controller to read all values again, false leaves the
    // entities as they are.
    bool answer = false;
    std::vector<std::pair<int, EntityValue>> updates;

    QString id() const override { return identity; }
    std::vector<ParameterizableValue> values() const override { return shown; }
    // The new value is only recorded and `shown` stays as it was, so a test can tell an entity
    // showing the edit from one showing what the object holds.
    bool update(int identifier, const EntityValue& value) override
    {
        updates.emplace_back(identifier, value);
        return answer;
    }
};

class ParameterizableViewControllerTest : public ::testing::Test {
protected:
    // Declaration order matters: the reference below is bound from this member and the controller
    // takes the overlay's address. In teardown the controller goes first, while the overlay it
    // lets go of still exists.
    LaidOutOverlay laidOut;
    ParameterizableView& overlay = *laidOut.overlay;
    ParameterizableViewController controller{&overlay};
    RecordingAnnotationsDelegate annotationsDelegate;

    void SetUp() override { controller.annotationsDelegate = &annotationsDelegate; }

    // Lists the ids in the overlay's own iteration order. The expected lists are ascending, with 0
    // before 1000 even where the annotations were loaded first, so that order is compared too.
    std::vector<std::int64_t> ids() const
    {
        std::vector<std::int64_t> listed;
        for (const auto& [id, entity] : overlay.entities()) listed.push_back(id);
        return listed;
    }
};

TEST_F(ParameterizableViewControllerTest, BecomesTheOverlaysDelegateAndLetsGoOfIt)
{
    EXPECT_EQ(overlay.delegate, &controller);
    {
        ParameterizableViewController other(&overlay);
        // The overlay has a single delegate slot, and the controller built last holds it.
        EXPECT_EQ(overlay.delegate, &other);
    }
    // The slot is left null: the fixture's controller, which held it earlier, is not put back.
    EXPECT_EQ(overlay.delegate, nullptr);
}

// ---------------------------------------------------------------- annotations

TEST_F(ParameterizableViewControllerTest, AnnotationsAreNumberedFrom1000SkippingThoseWithoutAShape)
{
    testing::CapturedLog log;
    const AnnotationSettingsList annotations{
        annotation("rectangle", {0.1, 0.1, 0.2, 0.2}),
        annotation("line", {0.1, 0.1, 0.2}),                     // too few values
        annotation("ellipse", {0.5, 0.5, 0.2, 0.1}),
        annotation("text", {nan, 0.5}, QStringLiteral("Hello")), // not finite
        annotation("draw", {0.1, 0.1, 0.2, 0.2}),                // no entity kind
        annotation("line", {0.1, 0.1, infinity, 0.2}),           // not finite
        annotation("rectangle", {0.1, 0.1, nan, 0.2}),           // not finite
        annotation("line", {0.1, 0.1, 0.9, 0.9}),
        annotation("text", {0.2}, QStringLiteral("Hi")),         // no text rectangle
        annotation("text", {0.2, 0.3}, QStringLiteral("Hi")),
    };

    controller.reloadAnnotations(annotations);

    // Entries left out use up no number: those at 0, 2, 7 and 9 of the list become 1000, 1001,
    // 1002 and 1003.
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{1000, 1001, 1002, 1003}));
    // The kept list has the same gaps closed, so an annotation's place in it is its id minus 1000.
    // The pointers are the caller's own, which is how an edit reaches the caller's annotation.
    EXPECT_EQ(controller.annotationObjects(),
              (AnnotationSettingsList{annotations[0], annotations[2], annotations[7], annotations[9]}));
    EXPECT_TRUE(dynamic_cast<RectEntity*>(overlay.entity(1000)));
    // An ellipse is edited through its bounding rectangle, so it shares the entity class of the
    // rectangle.
    EXPECT_TRUE(dynamic_cast<RectEntity*>(overlay.entity(1001)));
    EXPECT_TRUE(dynamic_cast<LineEntity*>(overlay.entity(1002)));
    const auto* text = dynamic_cast<TextEntity*>(overlay.entity(1003));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "Hi");
    EXPECT_EQ(text->textOrigin, (wren::Point{0.2, 0.3}));
    // The annotation's values give no size, so the entity's width must be what the annotation
    // measures for itself.
    EXPECT_EQ(text->textSize.width, annotations[9]->textRect().width());
    EXPECT_EQ(text->textFontSize, annotations[9]->fontSize());
    for (const auto& [id, entity] : overlay.entities()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(entity->type, "annotation");
        // Annotations differ here from an effect's rectangle, which has this flag set and draw
        // options of 3 in the test of separate reloads.
        EXPECT_FALSE(entity->useImageRect);
        EXPECT_EQ(int(entity->drawOptions), 7);
        EXPECT_FALSE(std::isnan(overlay.entity(id)->contentRect().size.width));
    }
    EXPECT_FALSE(dynamic_cast<RectEntity*>(overlay.entity(1000))->keepRatio);
    // Each annotation left out for values that are not numbers is named in the log.
    const std::vector<std::string> errors = log.errors();
    // Six of the ten entries are left out but only three give an error: too few values, or a kind
    // without an entity, leave none. The errors follow the order of the list: the text, the line,
    // then the rectangle.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("text"), std::string::npos);
    EXPECT_NE(errors[1].find("line"), std::string::npos);
    EXPECT_NE(errors[2].find("rectangle"), std::string::npos);

    // Numbering starts again at each reload; the previous entities go.
    controller.reloadAnnotations({annotations[7]});
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{1000}));
    // This same line was entity 1002 before. An id is a position in the latest list, so one kept
    // across a reload may point to another annotation or to none.
    EXPECT_TRUE(dynamic_cast<LineEntity*>(overlay.entity(1000)));
}

TEST_F(ParameterizableViewControllerTest, AnEditWritesTheAnnotationAndAsksForItToBeStored)
{
    const auto rectangle = annotation("rectangle", {0.1, 0.1, 0.2, 0.2});
    const auto line = annotation("line", {0.1, 0.1, 0.2, 0.2});
    const auto textAnnotation = annotation("text", {0.2, 0.3}, QStringLiteral("Hi"));
    controller.reloadAnnotations({rectangle, line, textAnnotation});

    struct Case {
        const char* what;
        EntityValue value;
        std::int64_t id;
        std::shared_ptr<AnnotationSettings> edited;
        std::vector<double> values;
        QString text;
        // How many times annotationsDidChange is expected from this one call.
        int changes;
    };
    // The cases run in order on the same three annotations, so later rows expect what earlier ones
    // wrote: the refused edits of 1000 still find 0.3, 0.4, 0.1, 0.2. A text takes two kinds of
    // value, a point that moves it and a string that replaces its words, and each leaves the other
    // part alone. Id 1003 is one past the last of the three.
    const std::vector<Case> cases{
        {"a rectangle", wren::Rect(0.3, 0.4, 0.1, 0.2), 1000, rectangle, {0.3, 0.4, 0.1, 0.2}, {}, 1},
        {"a line", std::vector<wren::Point>{{0.5, 0.6}, {0.7, 0.8}}, 1001, line, {0.5, 0.6, 0.7, 0.8}, {}, 1},
        {"a text moved", wren::Point{0.4, 0.45}, 1002, textAnnotation, {0.4, 0.45}, "Hi", 1},
        {"a text retyped", QStringLiteral("Hello there"), 1002, textAnnotation, {0.4, 0.45}, "Hello there", 1},
        {"an id no longer listed", wren::Rect(0, 0, 1, 1), 1003, rectangle, {0.3, 0.4, 0.1, 0.2}, {}, 0},
        {"a value without numbers", 0.0, 1000, rectangle, {0.3, 0.4, 0.1, 0.2}, {}, 0},
        {"numbers that are not finite", wren::Rect(nan, 0, 1, 1), 1000, rectangle, {0.3, 0.4, 0.1, 0.2}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder counts over the whole test, so each case compares against the count before
        // its own call.
        const int changes = annotationsDelegate.changes;
        controller.parameterizableValueDidChange(c.value, c.id);
        EXPECT_EQ(c.edited->values, c.values);
        EXPECT_EQ(c.edited->text, c.text);
        EXPECT_EQ(annotationsDelegate.changes - changes, c.changes);
    }
    // The retyped text is measured again in its font.
    const auto* entity = dynamic_cast<TextEntity*>(overlay.entity(1002));
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->text, "Hello there");
    // The move was given to the controller and not made on the entity, so this origin shows that
    // the entity was brought up to date from the annotation.
    EXPECT_EQ(entity->textOrigin, (wren::Point{0.4, 0.45}));
    EXPECT_EQ(entity->textSize.width, textAnnotation->textRect().width());
    // The width check above would also hold if neither side had been measured again, so the longer
    // text is compared with a freshly measured "Hi" as well.
    EXPECT_GT(entity->textSize.width, annotation("text", {0.2, 0.3}, QStringLiteral("Hi"))->textRect().width());
}

TEST_F(ParameterizableViewControllerTest, ADraggedAnnotationIsWrittenAtEveryStep)
{
    const auto rectangle = annotation("rectangle", {0.25, 0.25, 0.5, 0.5});
    controller.reloadAnnotations({rectangle});

    // Invisible until selected, an annotation is still found by a click inside it.
    laidOut.dragThrough({{200, 150}, {220, 165}, {240, 180}});

    // Stops the test before the loop below could index past the end of a shorter list.
    ASSERT_EQ(rectangle->values.size(), 4u);
    // The picture is 400 by 300 points and the pointer travels 40 and 30 of them, which is 0.1
    // each way: 0.25 becomes 0.35 and the size stays 0.5.
    const std::vector<double> expected{0.35, 0.35, 0.5, 0.5};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(rectangle->values[i], expected[i], 1e-9);
    // Three points make two moves, and each move writes once. The press and the release add no
    // change of their own.
    EXPECT_EQ(annotationsDelegate.changes, 2);
    EXPECT_EQ(annotationsDelegate.selected, (std::vector<std::shared_ptr<AnnotationSettings>>{rectangle}));
}

// A double click opens the text's editor; the next press on the overlay ends it and the text is
// stored, even when the main view reloads the annotations as it hears of the change.
TEST_F(ParameterizableViewControllerTest, ATextEditedInPlaceIsStoredByTheNextPress)
{
    const auto text = annotation("text", {0.2, 0.3}, QStringLiteral("Hi"));
    controller.reloadAnnotations({text});
    // Reloading from inside the callback replaces the entities while the edit of one of them is
    // still being ended, so whatever runs after the callback finds a new entity under id 1000.
    struct ReloadingDelegate : RecordingAnnotationsDelegate {
        ParameterizableViewController* controller = nullptr;
        AnnotationSettingsList shown;
        void annotationsDidChange() override
        {
            RecordingAnnotationsDelegate::annotationsDidChange();
            controller->reloadAnnotations(shown);
        }
    } reloading;
    reloading.controller = &controller;
    reloading.shown = {text};
    controller.annotationsDelegate = &reloading;

    // The origin 0.2, 0.3 falls at 80, 90 in a picture of 400 by 300, so this point is 5 points
    // inside the text each way, close enough to hit even a short one.
    testing::doubleClick(overlay, widgetPoint(85, 95));
    auto* entity = dynamic_cast<TextEntity*>(overlay.entity(1000));
    ASSERT_TRUE(entity && entity->textfield());
    entity->textfield()->setPlainText(QStringLiteral("Hello"));
    // Near the far corner, well away from the text, so the press ends the editing without hitting
    // an entity.
    testing::click(overlay, widgetPoint(390, 290));

    EXPECT_EQ(text->text, "Hello");
    // The reload made in the callback reports no change itself; if it did, the delegate would call
    // itself without end.
    EXPECT_EQ(reloading.changes, 1);
    // The second press of the double click, the reload and the press on empty space add no further
    // report.
    EXPECT_EQ(reloading.selected, (std::vector<std::shared_ptr<AnnotationSettings>>{text}));
    // Looked up again because the reload replaced the entity that `entity` pointed to.
    ASSERT_TRUE(dynamic_cast<TextEntity*>(overlay.entity(1000)));
    EXPECT_EQ(dynamic_cast<TextEntity*>(overlay.entity(1000))->text, "Hello");
    EXPECT_FALSE(overlay.currentAnchor());
}

TEST_F(ParameterizableViewControllerTest, SelectionFlowsBetweenTheOverlayAndTheAnnotations)
{
    const AnnotationSettingsList annotations{annotation("rectangle", {0.1, 0.1, 0.2, 0.2}),
                                             annotation("rectangle", {0.6, 0.6, 0.2, 0.2})};
    controller.reloadAnnotations(annotations);

    // Chosen on the overlay.
    controller.parameterizableEntityDidSelect(1001);
    // Id 1001 is the second annotation: 1001 - 1000 = 1.
    EXPECT_EQ(controller.selectedAnnotation(), annotations[1]);
    EXPECT_EQ(annotationsDelegate.selected, (std::vector<std::shared_ptr<AnnotationSettings>>{annotations[1]}));

    // Chosen elsewhere (the annotations track), then shown on the overlay.
    controller.setSelectedAnnotation(annotations[0]);
    // Choosing the annotation and showing it are separate steps; this one turns the chosen
    // annotation back into its id and selects that entity.
    controller.syncSelection();
    EXPECT_EQ(overlay.selectedEntity(), 1000);

    // A click on an effect's value, or on nothing, leaves no annotation selected.
    for (const std::optional<std::int64_t> id : {std::optional<std::int64_t>(0), std::optional<std::int64_t>()}) {
        // Selected afresh in each round, because the round before left nothing selected. The first
        // rectangle covers 40 to 120 across and 30 to 90 in height, so the point is inside it.
        testing::click(overlay, widgetPoint(60, 45)); // annotation 1000
        ASSERT_EQ(overlay.selectedEntity(), 1000);
        controller.parameterizableEntityDidSelect(id);
        EXPECT_FALSE(controller.selectedAnnotation());
        // The call went to the controller alone, so it is the controller that clears the overlay's
        // own selection and anchor.
        EXPECT_FALSE(overlay.selectedEntity());
        EXPECT_FALSE(overlay.currentAnchor());
    }

    // A reload forgets the selection.
    controller.setSelectedAnnotation(annotations[0]);
    // The chosen annotation is still in the list, so it is the reload itself that drops the
    // choice.
    controller.reloadAnnotations(annotations);
    EXPECT_FALSE(controller.selectedAnnotation());
    EXPECT_FALSE(overlay.selectedEntity());
}

TEST_F(ParameterizableViewControllerTest, WithoutAnOverlayNothingIsReloaded)
{
    ParameterizableViewController detached;
    detached.reloadAnnotations({annotation("rectangle", {0.1, 0.1, 0.2, 0.2})});
    EXPECT_TRUE(detached.annotationObjects().empty());
    auto object = std::make_shared<FakeObject>(QStringLiteral("zoom"));
    detached.setParameterizableObject(object, QStringLiteral("EffectsTrackView"));
    // The object is remembered even though there is no overlay to show its values on.
    EXPECT_EQ(detached.object(), object);
}

// ---------------------------------------------------------------- the edited object

TEST_F(ParameterizableViewControllerTest, OnlyTheOwnerOfTheEditedObjectCanTakeItAway)
{
    const QString owner = QStringLiteral("EffectsTrackView");
    const QString other = QStringLiteral("MovieTrackEffectView");
    const auto edited = std::make_shared<FakeObject>(QStringLiteral("MovieTrackZoomEffectSegment_1"));
    // A separate object with the same id as `edited`: removal compares ids and not pointers.
    const auto sameId = std::make_shared<FakeObject>(QStringLiteral("MovieTrackZoomEffectSegment_1"));
    const auto another = std::make_shared<FakeObject>(QStringLiteral("MovieTrackZoomEffectSegment_2"));

    enum class Call { set, remove };
    struct Case {
        const char* what;
        Call call;
        std::shared_ptr<FakeObject> object;
        QString owner;
        bool kept;
    };
    // A call takes the object away only when its owner matches. Removal also needs an object of
    // the same id, or null, which stands for whatever is being edited; setting null is the other
    // way for the owner to let go.
    const std::vector<Case> cases{
        {"another track sets none", Call::set, nullptr, other, true},
        {"the owner sets none", Call::set, nullptr, owner, false},
        {"another track removes it", Call::remove, edited, other, true},
        {"the owner removes another object", Call::remove, another, owner, true},
        {"the owner removes an object of the same id", Call::remove, sameId, owner, false},
        {"the owner removes whatever is edited", Call::remove, nullptr, owner, false},
    };
    controller.reloadAnnotations({annotation("rectangle", {0.1, 0.1, 0.2, 0.2})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, since half of them take it away.
        controller.setParameterizableObject(edited, owner);
        ASSERT_EQ(ids(), (std::vector<std::int64_t>{0, 1000}));
        EXPECT_EQ(overlay.entity(0)->type, "effect");

        if (c.call == Call::set)
            controller.setParameterizableObject(c.object, c.owner);
        else
            controller.removeParameterizableObject(c.object, c.owner);

        EXPECT_EQ(controller.object() == edited, c.kept);
        EXPECT_EQ(controller.ownerIdentifier().has_value(), c.kept);
        // The annotations stay either way.
        EXPECT_EQ(ids(), c.kept ? (std::vector<std::int64_t>{0, 1000}) : (std::vector<std::int64_t>{1000}));
    }
}

TEST_F(ParameterizableViewControllerTest, EffectValuesAndAnnotationsAreReloadedApart)
{
    auto object = std::make_shared<FakeObject>(QStringLiteral("MovieTrackMoveEffectSegment_3"));
    object->shown.push_back({1, std::vector<wren::Point>{{0.5, 0.5}, {0.6, 0.6}}, QStringLiteral("path"), false});
    object->shown.front().keepRatio = true;
    controller.reloadAnnotations({annotation("rectangle", {0.1, 0.1, 0.2, 0.2})});
    controller.setParameterizableObject(object, QStringLiteral("EffectsTrackView"));

    EXPECT_EQ(ids(), (std::vector<std::int64_t>{0, 1, 1000}));
    const auto* rect = dynamic_cast<RectEntity*>(overlay.entity(0));
    ASSERT_TRUE(rect);
    EXPECT_TRUE(rect->keepRatio);
    EXPECT_TRUE(rect->useImageRect);
    EXPECT_EQ(int(rect->drawOptions), 3);
    // A list of points from an edited object becomes a path, whereas an annotation of two points
    // becomes a LineEntity.
    ASSERT_TRUE(dynamic_cast<PathEntity*>(overlay.entity(1)));
    EXPECT_EQ(overlay.entity(1)->type, "effect");

    controller.reloadAnnotations({});
    // Only the annotation goes; the object's entities are untouched by an empty list.
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{0, 1}));

    // Leaving effects editing: the object goes, and its entities with the next reload.
    controller.clearEditedObject();
    EXPECT_FALSE(controller.object());
    EXPECT_FALSE(controller.ownerIdentifier());
    controller.reloadEffectValues();
    EXPECT_TRUE(ids().empty());
}

TEST_F(ParameterizableViewControllerTest, AnEditedValueGoesToTheObjectWhichMayAskForAllToBeReadAgain)
{
    auto object = std::make_shared<FakeObject>(QStringLiteral("zoom"));
    controller.setParameterizableObject(object, QStringLiteral("EffectsTrackView"));
    auto* rect = dynamic_cast<RectEntity*>(overlay.entity(0));
    ASSERT_TRUE(rect);

    // The object keeps its own value and does not ask: the entity keeps what it shows.
    object->shown.front().value = wren::Rect(0, 0, 0.5, 0.5);
    // Three rectangles are in play so that the entity's source can be told: it was loaded at 0.25,
    // the object now holds one at 0, and the edit says 0.3.
    controller.parameterizableValueDidChange(wren::Rect(0.3, 0.3, 0.5, 0.5), 0);
    ASSERT_EQ(object->updates.size(), 1u);
    EXPECT_EQ(object->updates[0].first, 0);
    EXPECT_EQ(rect->normalizedRect, wren::Rect(0.25, 0.25, 0.5, 0.5));

    // It asks: the entity shows the object's value.
    object->answer = true;
    controller.parameterizableValueDidChange(wren::Rect(0.3, 0.3, 0.5, 0.5), 0);
    // `rect` was taken before the values were read again, so this relies on the entity being
    // updated in place and not replaced.
    EXPECT_EQ(rect->normalizedRect, wren::Rect(0, 0, 0.5, 0.5));
    // The drawn rectangle follows the new value: half of 400 by 300 points is 200 by 150.
    EXPECT_EQ(rect->drawRect, wren::Rect(0, 0, 200, 150));
    // Edits of an effect's value go to its object and are not reported as changes of annotations.
    EXPECT_EQ(annotationsDelegate.changes, 0);

    // A value normalised against a picture without area is not handed on.
    controller.parameterizableValueDidChange(wren::Rect(0.3, infinity, 0.5, 0.5), 0);
    // Still the two calls made above: the infinite coordinate is stopped before update is reached.
    EXPECT_EQ(object->updates.size(), 2u);
}

} // namespace
} // namespace corvane
