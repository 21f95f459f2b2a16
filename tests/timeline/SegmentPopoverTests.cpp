/*
 * Tests the settings popovers of timeline segments against the document they edit. A shared
 * fixture builds the document and the timeline over it; the tests open a segment's settings view,
 * edit through sliders or setters, and compare the stored values and the number of change signals.
 * Opening a view or repeating a value writes nothing, and an edit made after the segment has left
 * its row goes nowhere. Signal counters are created after any setup whose own changes they must
 * not count. Segments are also reached as accessible children of the row that paints them.
 */
#include "Corvane/controls/ValueSlider.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "Corvane/timeline/EffectSegmentValues.h"
#include "Corvane/timeline/FocusEffectSettingsView.h"
#include "Corvane/timeline/FollowMouseEffectSettingsView.h"
#include "Corvane/timeline/MovieTrackEffectSegmentView.h"
#include "Corvane/timeline/MovieTrackEffectView.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "Corvane/timeline/SubtitleSegmentView.h"
#include "Corvane/timeline/SubtitleSettingsView.h"
#include "Corvane/timeline/SubtitlesTrackView.h"
#include "tests/timeline/SegmentRows.h"

#include "Corvane/controls/WFPopover.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace corvane {
namespace {

using testing::effectEntry;
using testing::pointsPerSecond;
using testing::Writes;

// The timeline as the editor connects it, 80 points a second, over a document with a focus from
// 1 s to 3 s dimmed to 0.8, a follow-the-mouse from 4 s to 6 s zooming 2.5 times and a subtitle
// from 1 s to 2 s.
class SegmentPopoverTest : public ::testing::Test {
protected:
    // The document is filled before the timeline is attached, so the rows are built from complete
    // settings. Showing the widget and processing events lets the layout settle, which the
    // positions in the tests rely on.
    SegmentPopoverTest()
    {
        // Starts at 1 s and lasts 2 s. Its values hold the dimming first and the corner radius
        // second; with the second left out, the popover shows a radius of 0.
        auto focus = effectEntry("focus", 1, 2);
        focus->floatValues = {0.8};
        auto follow = effectEntry("followmouse", 4, 2);
        follow->floatValues = {2.5};
        settings.setMovieEffects({focus, follow});
        auto subtitles = std::make_shared<SubtitlesObject>();
        // Start and duration, 1/1 of a second each, hence from 1 s to 2 s.
        subtitles->subtitles.subtitles.push_back({RationalTime(1, 1), RationalTime(1, 1), QStringLiteral("Hi")});
        settings.setSubtitles(subtitles);
        settings.setHasSubstitles(true);
        tracks.setPlayer(&player);
        tracks.setSettingsObject(&settings);
        tracks.propagateSettingsObject();
        // At 80 points a second, 1400 points cover 17.5 s, enough for the fixture's segments and
        // for a drop at 9 s.
        tracks.resize(1400, 260);
        tracks.show();
        QApplication::processEvents();
    }

    // Both steps throw on a mismatch, at for an index out of range and the reference cast for
    // another kind of segment, so a test stops instead of going on with the wrong one.
    MovieTrackEffectSegmentView& effectSegment(std::size_t index) const
    {
        return dynamic_cast<MovieTrackEffectSegmentView&>(*tracks.effectTrackView()->segments().at(index));
    }
    // The caller owns the view that effectSettingsView hands out, hence the unique_ptr.
    template <class View>
    static std::unique_ptr<View> popoverOf(MovieTrackEffectSegmentView& segment)
    {
        auto* view = dynamic_cast<View*>(segment.effectSettingsView());
        EXPECT_TRUE(view);
        return std::unique_ptr<View>(view);
    }

    // The settings and the player come before the timeline that is given pointers to them: members
    // are destroyed in reverse order, so the timeline goes first.
    SettingsObject settings;
    testing::TimelineFakePlayer player;
    MovieTracksViewController tracks;
};

TEST_F(SegmentPopoverTest, ANewFocusSegmentsPopoverShowsItsValuesAndItsSlidersWriteThem)
{
    EffectsTrackView& row = *tracks.effectTrackView();
    // 9 s is x = 720, past the last segment's end at 6 * 80 = 480, so the drop meets free space
    // and becomes the third segment, index 2.
    row.addEffect({QStringLiteral("focus"), QPointF(9 * pointsPerSecond, 25)});
    ASSERT_EQ(row.segments().size(), 3u);
    // Created after the drop, which changes the effects itself.
    Writes writes(settings, &SettingsObject::movieEffectsChanged);

    const auto popover = popoverOf<FocusEffectSettingsView>(effectSegment(2));
    EXPECT_EQ(popover->cornerRarius(), 0);
    EXPECT_EQ(popover->dimmedValue(), 0.5);
    EXPECT_EQ(popover->cornerRadiusSliderView()->doubleValue(), 0);
    EXPECT_EQ(popover->dimmedValueSliderView()->doubleValue(), 0.5);
    EXPECT_EQ(popover->cornerRadiusSliderView()->maximum(), 50);
    EXPECT_EQ(popover->dimmedValueSliderView()->maximum(), 1);
    EXPECT_EQ(writes.count, 0) << "opening writes nothing";

    // Emitting the signal takes the place of a user moving the slider.
    emit popover->cornerRadiusSliderView()->valueEdited(50);
    EXPECT_EQ(writes.count, 1);
    // The whole list is written, dimming first, though only the radius was moved.
    EXPECT_EQ(settings.movieEffects().at(2)->floatValues, (std::vector<double>{0.5, 50}));
    emit popover->cornerRadiusSliderView()->valueEdited(50);
    EXPECT_EQ(writes.count, 1) << "the same value again writes nothing";
    // The setter writes just as the slider does, and keeps the radius of 50 set before.
    popover->setDimmedValue(0.25);
    EXPECT_EQ(settings.movieEffects().at(2)->floatValues, (std::vector<double>{0.25, 50}));
    EXPECT_EQ(writes.count, 2);
}

TEST_F(SegmentPopoverTest, PopoversOpenAtTheStoredValuesAndWriteNothingUntilMoved)
{
    const EffectSettingsList stored = settings.movieEffects();
    Writes writes(settings, &SettingsObject::movieEffectsChanged);

    const auto focus = popoverOf<FocusEffectSettingsView>(effectSegment(0));
    EXPECT_EQ(focus->dimmedValue(), 0.8);
    EXPECT_EQ(focus->cornerRarius(), 0);
    const auto follow = popoverOf<FollowMouseEffectSettingsView>(effectSegment(1));
    EXPECT_EQ(follow->zoomValue(), 2.5);
    EXPECT_EQ(follow->zoomSliderView()->doubleValue(), 2.5);
    EXPECT_EQ(follow->zoomSliderView()->minimum(), 1);
    EXPECT_EQ(follow->zoomSliderView()->maximum(), 10);
    EXPECT_EQ(writes.count, 0);
    EXPECT_EQ(settings.movieEffects(), stored);

    emit follow->zoomSliderView()->valueEdited(4);
    EXPECT_EQ(writes.count, 1);
    EXPECT_EQ(settings.movieEffects().at(1)->floatValues, (std::vector<double>{4}));
    // Compared through the pointers, so equal content is enough whether or not the entry is still
    // the same object.
    EXPECT_EQ(*settings.movieEffects().at(0), *stored.at(0)) << "the focus, untouched, is written as stored";
}

// The segments are painted by their row: assistive technology finds them as the row's children,
// each with its times, and presses a gear as a button.
TEST_F(SegmentPopoverTest, AssistiveTechnologyReachesEverySegmentAndPressesItsGear)
{
    EffectsTrackView& row = *tracks.effectTrackView();
    QAccessibleInterface* accessibleRow = QAccessible::queryAccessibleInterface(&row);
    ASSERT_TRUE(accessibleRow);
    // The row can have other children, such as an open popover, so only those whose object is a
    // segment are kept. Call it again after a change instead of reusing interfaces of segments
    // that may be gone.
    const auto segmentChildren = [&] {
        std::vector<QAccessibleInterface*> found;
        for (int index = 0; index < accessibleRow->childCount(); ++index)
            if (QAccessibleInterface* child = accessibleRow->child(index);
                child && qobject_cast<MovieTrackSegmentView*>(child->object()))
                found.push_back(child);
        return found;
    };
    const std::vector<QAccessibleInterface*> segments = segmentChildren();
    ASSERT_EQ(segments.size(), 2u);
    QAccessibleInterface& focus = *segments[0];
    EXPECT_EQ(focus.text(QAccessible::Name), QStringLiteral("focus"));
    EXPECT_EQ(focus.text(QAccessible::Description), QStringLiteral("From 1.00 s for 2.00 s"));
    EXPECT_EQ(segments[1]->text(QAccessible::Name), QStringLiteral("followmouse"));
    EXPECT_EQ(focus.parent(), accessibleRow);
    EXPECT_EQ(accessibleRow->indexOfChild(segments[1]), accessibleRow->indexOfChild(&focus) + 1);
    // 1 s is 80 points from the row's left and 2 s are 160 points wide. Accessible rectangles are
    // in screen coordinates, hence mapToGlobal.
    EXPECT_EQ(focus.rect(), QRect(row.mapToGlobal(QPoint(80, 2)), QSize(160, 46)));
    // x = 400 is 5 s, the middle of the second segment, which runs from 320 to 480.
    EXPECT_EQ(accessibleRow->childAt(row.mapToGlobal(QPoint(400, 25)).x(), row.mapToGlobal(QPoint(400, 25)).y()),
              segments[1]);
    row.select(*row.segments()[0]);
    EXPECT_TRUE(focus.state().selected);
    EXPECT_EQ(focus.text(QAccessible::Description), QStringLiteral("From 1.00 s for 2.00 s, selected"));
    // Cleared so that the check after the mouse click below can tell that the gear did not select
    // the segment.
    row.deselectAll();

    ASSERT_EQ(focus.childCount(), 1);
    QAccessibleInterface& gear = *focus.child(0);
    EXPECT_EQ(gear.role(), QAccessible::Button);
    EXPECT_EQ(gear.text(QAccessible::Name), QStringLiteral("Segment settings"));
    EXPECT_TRUE(focus.rect().contains(gear.rect()));
    // At the bottom left of the inner area, beside the 10-point handle.
    EXPECT_EQ(gear.rect().left(), focus.rect().left() + 10 + 2);
    // QRect's bottom is top + height - 1, so the segment ends at 2 + 46 - 1 = 47 in the row and
    // the gear at 43.
    EXPECT_EQ(gear.rect().bottom(), focus.rect().bottom() - 4);
    ASSERT_TRUE(gear.actionInterface());
    gear.actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    WFPopover* popover = row.findChild<WFPopover*>();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->findChild<FocusEffectSettingsView*>());
    popover->close();
    // A closed popover still waiting for its deletion would be found among the row's children;
    // carrying the deletion out makes sure the next one found is the one the click opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A click on the gear opens the settings too, and neither selects nor moves the segment.
    const QPoint gearCentre = row.mapFromGlobal(gear.rect().center());
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, gearCentre);
    popover = row.findChild<WFPopover*>();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_FALSE(row.segments()[0]->isSelected());
    popover->close();

    // A removed segment leaves the row's children; the other stays.
    row.select(*row.segments()[0]);
    row.removeSelectedSegments();
    // The list is fetched anew, and focus, which refers to the removed segment's interface, is not
    // used any more.
    ASSERT_EQ(segmentChildren().size(), 1u);
    EXPECT_EQ(segmentChildren()[0]->text(QAccessible::Name), QStringLiteral("followmouse"));
}

// A popover stays open while its segment is deleted, or while the rows reload (an undo, another
// document): what it edits then goes nowhere.
enum class Popover { focus, followMouse, subtitle };
// caseName uses the numbers of these enumerators, and of those in Popover, as table indexes, so a
// change of order has to be made there too.
enum class Departure { removed, reloaded };

// Runs the popover kinds against both ways of losing the segment. The test, not the segment, owns
// the opened view, so the view can outlive it and be edited again.
class OutlivedPopoverTest : public SegmentPopoverTest,
                            public ::testing::WithParamInterface<std::tuple<Popover, Departure>> {
protected:
    // Opens the popover of the segment and answers how to edit in it.
    std::function<void()> open(Popover popover, std::unique_ptr<QWidget>& view)
    {
        // The raw pointer is taken before the move, and the answered function may be called only
        // while view holds the widget. The new values differ from the stored ones (30 against 0, 7
        // against 2.5, Late against Hi), so an edit that got through would show.
        switch (popover) {
        case Popover::focus: {
            auto focus = popoverOf<FocusEffectSettingsView>(effectSegment(0));
            auto* edited = focus.get();
            view = std::move(focus);
            return [edited] { edited->setCornerRarius(30); };
        }
        case Popover::followMouse: {
            auto follow = popoverOf<FollowMouseEffectSettingsView>(effectSegment(1));
            auto* edited = follow.get();
            view = std::move(follow);
            return [edited] { edited->setZoomValue(7); };
        }
        case Popover::subtitle: {
            auto& segment = dynamic_cast<SubtitleSegmentView&>(*tracks.subtitlesTrackView()->segments().at(0));
            SubtitleSettingsView* editor = segment.makeSettingsView();
            view.reset(editor);
            return [editor] {
                editor->textView()->setPlainText(QStringLiteral("Late"));
                editor->textDidEndEditing();
            };
        }
        }
        // No enumerator leads here; an empty function throws when it is called.
        return {};
    }

    MovieTrackSegmentedView& rowOf(Popover popover) const
    {
        // The focus and the follow-the-mouse segments share the effects row, at indexes 0 and 1.
        if (popover == Popover::subtitle) return *tracks.subtitlesTrackView();
        return *tracks.effectTrackView();
    }
};

TEST_P(OutlivedPopoverTest, EditsOfASegmentThatLeftItsRowChangeNothing)
{
    const auto [popover, departure] = GetParam();
    std::unique_ptr<QWidget> view;
    const std::function<void()> edit = open(popover, view);
    MovieTrackSegmentedView& row = rowOf(popover);
    // Looked up before the departure and used only to select it for removal; afterwards the
    // pointer may dangle.
    MovieTrackSegmentView* segment = popover == Popover::followMouse ? row.segments().at(1) : row.segments().at(0);
    if (departure == Departure::removed) {
        row.select(*segment);
        row.removeSelectedSegments();
    } else {
        // The document keeps its entries here, but the popover still belongs to a segment view
        // from before the reload.
        tracks.reloadTracks();
    }
    // Taken after the departure: a removal changes the document itself, and that must count
    // neither as a difference nor as a write.
    const EffectSettingsList effects = settings.movieEffects();
    const std::vector<Subtitle> subtitles = settings.subtitles()->subtitles.subtitles;
    Writes effectWrites(settings, &SettingsObject::movieEffectsChanged);
    Writes subtitleWrites(settings, &SettingsObject::subtitlesChanged);

    edit();
    // Once the segment view is gone too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    edit();

    EXPECT_EQ(effectWrites.count, 0);
    EXPECT_EQ(subtitleWrites.count, 0);
    EXPECT_EQ(settings.movieEffects(), effects);
    EXPECT_EQ(settings.subtitles()->subtitles.subtitles, subtitles);
}

// GoogleTest needs names that are unique and made of letters, digits or underscores; joining the
// two parts gives, for example, FollowMouseReloaded.
std::string caseName(const ::testing::TestParamInfo<std::tuple<Popover, Departure>>& tested)
{
    static const char* const popoverNames[] = {"Focus", "FollowMouse", "Subtitle"};
    static const char* const departureNames[] = {"Removed", "Reloaded"};
    return std::string(popoverNames[int(std::get<0>(tested.param))]) + departureNames[int(std::get<1>(tested.param))];
}

// Three popovers by two departures make six cases.
INSTANTIATE_TEST_SUITE_P(Popovers, OutlivedPopoverTest,
                         ::testing::Combine(::testing::Values(Popover::focus, Popover::followMouse, Popover::subtitle),
                                            ::testing::Values(Departure::removed, Departure::reloaded)),
                         caseName);

} // namespace
} // namespace corvane
