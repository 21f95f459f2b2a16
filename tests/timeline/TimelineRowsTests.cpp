/*
 * Clicks and drags the timeline's effect, comment, subtitle and annotation rows and checks what
 * follows: which segments are selected, what the overlay edits, which editing state is set and how
 * often the settings are written. The fixture connects one tracks controller to the settings, a
 * state, a recording delegate and a hand-driven player. A click on a row passes through that
 * controller to the other rows, the overlay controller and the state; edits land in the settings,
 * whose change signals the Writes counters tally. Steps within a test build on the selection left
 * by earlier clicks, so their order matters.
 */
#include "Corvane/services/AppState.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "Corvane/timeline/CommentHeaderTrackView.h"
#include "Corvane/timeline/EffectParametizables.h"
#include "Corvane/timeline/MovieTrackEffectView.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "Corvane/timeline/ParameterizableViewController.h"
#include "Corvane/timeline/SubtitlesTrackView.h"
#include "Corvane/timeline/TrackHeaderButton.h"
#include "tests/timeline/LaidOutOverlay.h"
#include "tests/timeline/SegmentRows.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::clickRow;
using testing::effectEntry;
using testing::pointsPerSecond;
using testing::Writes;

// Holds the state by reference, so the state must outlive it, and keeps the annotations in the
// order they arrive, so a test can compare the whole list and notice a second call.
struct RecordingEditor : MovieTracksViewControllerDelegate {
    explicit RecordingEditor(AppState& shared) : state(shared) {}
    AppState& appState() override { return state; }
    AppState& state;
    std::vector<std::shared_ptr<AnnotationSettings>> selected;
    void selectAnnotation(const std::shared_ptr<AnnotationSettings>& annotation) override
    {
        selected.push_back(annotation);
    }
};

// The timeline as the editor connects it, 80 points a second, over a document with a zoom from
// 1 s to 3 s, a camera-bubble appear from 1 s to 2 s, a subtitle from 1 s to 2 s and an
// annotation from 4 s to 6 s; the overlay's edits go to a controller of its own.
class TimelineRowsTest : public ::testing::Test {
protected:
    TimelineRowsTest()
    {
        settings.setHasSubstitles(true);
        settings.setHasAnnotations(true);
        // The numbers are start and length in seconds: the zoom starts at 1 and lasts 2, which
        // puts it at x 80 to 240.
        settings.setMovieEffects({effectEntry("zoom", 1, 2)});
        settings.setVideoCommentEffetcs({effectEntry("appear", 1, 1)});
        auto stored = std::make_shared<SubtitlesObject>();
        stored->subtitles.subtitles.push_back({RationalTime(1, 1), RationalTime(1, 1), QStringLiteral("Hi")});
        settings.setSubtitles(stored);
        annotation->startTime = RationalTime(4, 1);
        annotation->duration = RationalTime(2, 1);
        settings.setAnnotations({annotation});

        tracks.setAppState(&state);
        tracks.setDelegate(&editor);
        tracks.setPlayer(&player);
        tracks.setParametizableViewController(&overlayController);
        tracks.setSettingsObject(&settings);
        tracks.propagateSettingsObject();
        tracks.bindTrackVisibility();
        tracks.resize(1400, 260);
        tracks.show();
        // Lets Qt deliver the pending show and layout events, so the rows have their sizes before
        // a test reads a width or clicks at a computed point.
        QApplication::processEvents();
    }

    ~TimelineRowsTest() override
    {
        // Shift is let go, for the tests that follow.
        QWidget elsewhere;
        // Qt keeps the modifiers of the last input event for the whole application, so a test
        // ending on a Shift click would leak into the next one. A plain click on a throwaway
        // widget resets them.
        QTest::mouseClick(&elsewhere, Qt::LeftButton, Qt::NoModifier);
    }

    // A point halfway down the row at the given time: 1.5 s gives x 120.
    static QPoint at(const MovieTrackView& row, double seconds)
    {
        return {int(seconds * pointsPerSecond), row.height() / 2};
    }
    // Looks at the row's first segment alone, so the row must not be empty when this is called.
    bool selected(const MovieTrackSegmentedView& row) const { return row.segments().at(0)->isSelected(); }

    // The settings get this same object, which lets a test compare pointers to tell that the
    // annotation itself was handed on.
    std::shared_ptr<AnnotationSettings> annotation = std::make_shared<AnnotationSettings>(
        QStringLiteral("rectangle"), std::vector<double>{0, 0, 10, 10}, QMap<QString, QString>());
    testing::LaidOutOverlay laidOut;
    ParameterizableViewController overlayController{laidOut.overlay};
    SettingsObject settings;
    AppState state;
    RecordingEditor editor{state};
    testing::TimelineFakePlayer player;
    // Declared after the settings, state, editor, player and overlay controller it is given
    // pointers to, so it is destroyed before them.
    MovieTracksViewController tracks;
    // These references bind to rows that the tracks controller hands out, so they have to be
    // declared after it.
    EffectsTrackView& effects = *tracks.effectTrackView();
    CommentTrackView& comment = *tracks.commentTrackView();
    SubtitlesTrackView& subtitles = *tracks.subtitlesTrackView();
    AnnotationsTrackView& annotations = *tracks.annotationsTrackView();
};

TEST_F(TimelineRowsTest, ReloadingTheTracksWritesNothing)
{
    // A new object rather than an edit of the stored one: the pointer check below can then tell
    // whether the reload put another in its place.
    auto stored = std::make_shared<SubtitlesObject>(*settings.subtitles());
    stored->subtitles.subtitles.push_back({RationalTime(3, 1), RationalTime(1, 2), QStringLiteral("There")});
    settings.setSubtitles(stored);
    settings.setMovieEffects({effectEntry("focus", 6, 2), effectEntry("zoom", 1, 2)});
    // The counters are made after the setters above, so they count what the reload writes and not
    // the preparation.
    std::vector<std::unique_ptr<Writes>> writes;
    for (auto signal : {&SettingsObject::movieEffectsChanged, &SettingsObject::videoCommentEffetcsChanged,
                        &SettingsObject::subtitlesChanged, &SettingsObject::annotationsChanged,
                        &SettingsObject::updateCountChanged})
        writes.push_back(std::make_unique<Writes>(settings, signal));

    tracks.reloadTracks();

    for (const auto& written : writes) EXPECT_EQ(written->count, 0);
    // Compares pointers: a row that wrote back an equal copy would fail here too.
    EXPECT_EQ(settings.subtitles(), stored);
    ASSERT_EQ(subtitles.segments().size(), 2u);
    EXPECT_EQ(subtitles.segments()[1]->title(), QStringLiteral("There"));
    // The start of 3 s times 80 gives x 240, and half a second gives a width of 40.
    EXPECT_EQ(subtitles.segments()[1]->geometry(), QRect(240, 2, 40, 36));
    ASSERT_EQ(effects.segments().size(), 2u);
    // The focus starts at 6 s and the zoom at 1 s, so a row that sorted by time would put the zoom
    // first.
    EXPECT_EQ(effects.segments()[0]->title(), QStringLiteral("focus")) << "in the stored order";
    EXPECT_EQ(annotations.segments().size(), 1u);
}

// The stored subtitles carry no language; the row writes them as "default" only with a change.
TEST_F(TimelineRowsTest, ADragStepThatLeavesASubtitleWhereItWasWritesNothing)
{
    const auto stored = settings.subtitles();
    Writes writes(settings, &SettingsObject::subtitlesChanged);
    // The repeated 120 is a step without travel. The step to 160 moves 40 points, half a second,
    // so the start goes from 1 s to 1.5 s, which is 900/600.
    testing::dragRow(subtitles, {120, 120, 160}, 20);
    EXPECT_EQ(writes.count, 1) << "only the step that moved it";
    // The change arrives as a new subtitles object; the one stored before the drag is not the one
    // in the settings any more.
    EXPECT_NE(settings.subtitles(), stored);
    EXPECT_EQ(settings.subtitles()->subtitles.subtitles.at(0).startTime, RationalTime(900, 600));
    EXPECT_EQ(settings.subtitles()->subtitles.language, QStringLiteral("default"));
}

TEST_F(TimelineRowsTest, SelectingOnOneRowDeselectsTheOthersUnlessShiftIsHeld)
{
    // The player's 12 s at 80 points a second. The clicks below compute their x from that scale,
    // so a row of another width would make them miss, and the test stops here.
    ASSERT_EQ(effects.width(), 960);
    clickRow(effects, at(effects, 2));
    EXPECT_TRUE(selected(effects));
    EXPECT_TRUE(tracks.hasSelectedSegments());
    EXPECT_EQ(state.state(), AppState::State::videoEffetsEditing);

    // Without Shift, selecting on the comment row clears the zoom selected on the effects row.
    clickRow(comment, at(comment, 1.5));
    EXPECT_TRUE(selected(comment));
    EXPECT_FALSE(selected(effects));

    clickRow(subtitles, at(subtitles, 1.5), Qt::ShiftModifier);
    // The rows' Shift rule can only be tested if the application reports the modifier that QTest
    // sent, so this is an assertion: without it the later results would mean nothing.
    ASSERT_TRUE(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
        << "the application does not see the modifiers of QTest's events";
    EXPECT_TRUE(selected(subtitles));
    EXPECT_TRUE(selected(comment)) << "Shift keeps the other rows' selection";

    // Empty room with Shift: only the clicked row is cleared.
    clickRow(effects, at(effects, 8), Qt::ShiftModifier);
    EXPECT_TRUE(selected(subtitles));
    EXPECT_TRUE(selected(comment));

    // 8 s is x 640, well past the zoom's end at 240, so this hits empty room. Without Shift that
    // clears the other rows as well.
    clickRow(effects, at(effects, 8));
    EXPECT_FALSE(selected(subtitles));
    EXPECT_FALSE(selected(comment));
    EXPECT_FALSE(tracks.hasSelectedSegments());
}

// The editing state a selection sets is the editor's, the one the main window shares; without an
// editor a selection sets none.
TEST_F(TimelineRowsTest, ASelectionSetsTheEditorsState)
{
    // With no state of their own, the tracks can reach this one through the delegate alone, so the
    // change below proves which route was taken.
    tracks.setAppState(nullptr);
    clickRow(effects, at(effects, 2));
    EXPECT_EQ(state.state(), AppState::State::videoEffetsEditing);

    // Now the other way round: the state is put back and given to the tracks directly, but the
    // delegate is gone. The segment is still selected while the state stays at edition.
    state.setState(AppState::State::edition);
    tracks.setAppState(&state);
    tracks.setDelegate(nullptr);
    clickRow(comment, at(comment, 1.5));
    EXPECT_TRUE(selected(comment));
    EXPECT_EQ(state.state(), AppState::State::edition);
}

// A selected segment gets a 2-point border in the accent colour and nothing else: inside it the
// segment looks as before.
TEST_F(TimelineRowsTest, SelectionDrawsATwoPointAccentBorderOnly)
{
    const QImage before = effects.grab().toImage();
    // Selected by a direct call, without the mouse, so the pointer cannot add any change between
    // the two pictures.
    effects.select(*effects.segments().at(0));
    const QImage after = effects.grab().toImage();
    // Compared by name below, which holds red, green and blue but not alpha, so a difference in
    // how the two colours are stored does not count.
    const QColor accent = effects.palette().color(QPalette::Highlight);
    // The zoom's box spans x 80 to 240 and y 2 to 48; 120 is clear of its rounded corners.
    for (int y : {2, 3}) EXPECT_EQ(after.pixelColor(120, y).name(), accent.name()) << "row " << y;
    // 4 and 5 lie just inside the top border, 25 is near the middle and 45 is the last line above
    // the bottom border.
    for (int y : {4, 5, 25, 45}) EXPECT_EQ(after.pixelColor(120, y), before.pixelColor(120, y)) << "row " << y;
    EXPECT_EQ(after.pixelColor(120, 46).name(), accent.name());
}

TEST_F(TimelineRowsTest, AnAnnotationClickSelectsItOnThePreviewAndNothingOnTheTimeline)
{
    clickRow(annotations, at(annotations, 5));
    // Shared pointers compare by address, so this asks for exactly one call with the very object
    // the settings hold.
    EXPECT_EQ(editor.selected, (std::vector<std::shared_ptr<AnnotationSettings>>{annotation}));
    EXPECT_FALSE(annotations.segments().at(0)->isSelected());
    EXPECT_FALSE(tracks.hasSelectedSegments());
    EXPECT_EQ(state.state(), AppState::State::edition);
}

TEST_F(TimelineRowsTest, RemovingTheSelectionActsOnEveryRowButTheAnnotations)
{
    clickRow(effects, at(effects, 2));
    clickRow(comment, at(comment, 1.5), Qt::ShiftModifier);
    clickRow(subtitles, at(subtitles, 1.5), Qt::ShiftModifier);
    // The zoom went to the overlay on the first click, and the two Shift clicks on other rows left
    // it there. Without it the check after the removal would prove nothing.
    ASSERT_TRUE(overlayController.object());
    Writes effectWrites(settings, &SettingsObject::movieEffectsChanged);
    Writes commentWrites(settings, &SettingsObject::videoCommentEffetcsChanged);
    Writes subtitleWrites(settings, &SettingsObject::subtitlesChanged);

    tracks.removeSelectedSegments();

    EXPECT_FALSE(overlayController.object()) << "the overlay stops editing the removed zoom";
    for (const MovieTrackSegmentedView* row : std::initializer_list<const MovieTrackSegmentedView*>{&effects, &comment, &subtitles})
        EXPECT_TRUE(row->segments().empty()) << row->metaObject()->className();
    // One write for each list, counted from after the clicks, so selecting is not part of the
    // number.
    EXPECT_EQ(effectWrites.count, 1);
    EXPECT_EQ(commentWrites.count, 1);
    EXPECT_EQ(subtitleWrites.count, 1);
    EXPECT_TRUE(settings.movieEffects().isEmpty());
    EXPECT_TRUE(settings.videoCommentEffetcs().isEmpty());
    EXPECT_TRUE(settings.subtitles()->subtitles.subtitles.empty());
    EXPECT_EQ(annotations.segments().size(), 1u);
    EXPECT_EQ(settings.annotations().size(), 1);
}

TEST_F(TimelineRowsTest, ASelectedZoomIsEditedOnTheOverlayAndAnAppearSegmentHandsNothing)
{
    clickRow(effects, at(effects, 2));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZoomEffectParametizable>(overlayController.object()));
    EXPECT_EQ(overlayController.ownerIdentifier(), QStringLiteral("EffectsTrackView"));
    // A second click on a selected segment deselects it, so a third is needed to go on with the
    // zoom selected.
    clickRow(effects, at(effects, 2));
    EXPECT_FALSE(overlayController.object()) << "deselected, it is no longer edited";
    clickRow(effects, at(effects, 2));
    ASSERT_TRUE(overlayController.object());

    // Dragged on the overlay, the zoom's rectangle is written at each step.
    Writes writes(settings, &SettingsObject::movieEffectsChanged);
    // The first point is the press and the other two are moves, hence two writes below.
    laidOut.dragThrough({{200, 150}, {220, 165}, {240, 180}});
    EXPECT_EQ(writes.count, 2);
    const QRectF rect = settings.movieEffects().at(0)->rectValues.at(0);
    EXPECT_NEAR(rect.x(), 0.35, 1e-9);
    EXPECT_NEAR(rect.y(), 0.35, 1e-9);

    // An appear segment has nothing to edit there: it stops only its own row's editing.
    const auto zoomObject = overlayController.object();
    clickRow(comment, at(comment, 1.5), Qt::ShiftModifier);
    EXPECT_EQ(overlayController.object(), zoomObject);
    // The row records its own segment as current even though that segment gives the overlay
    // nothing, and the zoom's object stays in place.
    EXPECT_EQ(comment.currentParametizableView, comment.segments().at(0));
    // The appear segment is already selected, so this click deselects it and the next one selects
    // it again, this time without Shift.
    clickRow(comment, at(comment, 1.5));
    clickRow(comment, at(comment, 1.5));
    EXPECT_FALSE(overlayController.object()) << "selecting without Shift deselected the zoom";
}

TEST_F(TimelineRowsTest, ClearAllEmptiesEachRowAndItsList)
{
    // A zoomin entry is one the effects row does not offer, so clearing the row has to leave it in
    // the document.
    auto zoomIn = effectEntry("zoomin", 8, 1);
    settings.setMovieEffects({effectEntry("zoom", 1, 2), zoomIn});
    tracks.reloadTracks();
    clickRow(effects, at(effects, 2));
    ASSERT_TRUE(overlayController.object());
    Writes effectWrites(settings, &SettingsObject::movieEffectsChanged);
    Writes commentWrites(settings, &SettingsObject::videoCommentEffetcsChanged);
    Writes subtitleWrites(settings, &SettingsObject::subtitlesChanged);

    // The counters live outside the loop. A count still at 1 after the second round shows that
    // clearing an empty row writes nothing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "full rows" : "empty rows: nothing more is written");
        tracks.effectHeaderTrackView()->clearButton()->click();
        tracks.commentHeaderTrackView()->clearButton()->click();
        tracks.subtitlesHeaderTrackView()->clearButton()->click();
        EXPECT_FALSE(overlayController.object());
        for (const MovieTrackSegmentedView* row : std::initializer_list<const MovieTrackSegmentedView*>{&effects, &comment, &subtitles})
            EXPECT_TRUE(row->segments().empty()) << row->metaObject()->className();
        EXPECT_EQ(settings.movieEffects(), EffectSettingsList{zoomIn}) << "what the row does not offer stays";
        EXPECT_TRUE(settings.videoCommentEffetcs().isEmpty());
        EXPECT_TRUE(settings.subtitles()->subtitles.subtitles.empty());
        EXPECT_EQ(effectWrites.count, 1);
        EXPECT_EQ(commentWrites.count, 1);
        EXPECT_EQ(subtitleWrites.count, 1);
    }

    // The annotations go from the document even when the row shows none of them.
    tracks.annotationsHeaderTrackView()->clearButton()->click();
    EXPECT_TRUE(annotations.segments().empty());
    EXPECT_TRUE(settings.annotations().isEmpty());
    // Put back without a call to reloadTracks, so the button has to work from the document and not
    // from the row's segments.
    settings.setAnnotations({annotation});
    tracks.annotationsHeaderTrackView()->clearButton()->click();
    EXPECT_TRUE(settings.annotations().isEmpty());
}

} // namespace
} // namespace corvane
