/*
 * Drives a real timeline controller with a fake player and a settings object, by sending Qt events
 * to its widgets, and looks at what comes out: seeks, stored range, notices, geometry and painted
 * pixels. In a marker drag, control runs from the event through the ruler to the controller, which
 * moves the marker, seeks the player and, on release, writes the settings and announces the range.
 * Two scales tie the numbers together: settings hold 600ths of a second and the ruler shows 80
 * points a second, so 1 s is 600 stored and 80 points wide.
 */
#include "Corvane/controls/WFScrollView.h"
#include "Corvane/services/AppState.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/services/NotificationsObserver.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/timeline/CommentHeaderTrackView.h"
#include "Corvane/timeline/MarkerView.h"
#include "Corvane/timeline/MovieHeaderTrackContainerView.h"
#include "Corvane/timeline/MovieTrackContainerView.h"
#include "Corvane/timeline/MovieTrackCursorView.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "Corvane/timeline/MovieTrackEffectView.h"
#include "Corvane/timeline/SubtitlesTrackView.h"
#include "Corvane/timeline/TimelineHeaderView.h"
#include "Corvane/timeline/TrackHeaderButton.h"
#include "Corvane/timeline/WFAVPlayerObserver.h"
#include "tests/support/CapturedLog.h"
#include "tests/timeline/TimelineFakes.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using State = AppState::State;

// Builds the button state Qt would: a move names no button as its cause, and a release reports
// none as still held. Hovering passes NoButton for held. The event goes straight to the given
// widget, with no hit test, so a drag can carry x outside it.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF position, Qt::MouseButtons held = Qt::LeftButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : held;
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Counts the notices of one name, and keeps the name of the sender of each (empty for none).
struct NoticeCount {
    // The handler captures this, so a counter must stay where it was made for as long as it
    // observes.
    explicit NoticeCount(std::string_view name)
    {
        observer.observe(std::string(name), [this](const wren::Notification& notice) {
            ++count;
            senders.push_back(notice.objectName.value_or(""));
            EXPECT_EQ(notice.object, nullptr) << "the sender is a name, not an object";
            EXPECT_FALSE(notice.userInfo);
        });
    }
    int count = 0;
    std::vector<std::string> senders;
    // Declared last and so destroyed first, while the count and the list that its handler writes
    // to still exist.
    NotificationsObserver observer;
};

// Shared ground for the timeline tests: a shown controller, 1400 points wide, with the subtitle
// and annotation rows on, a range from 0 to 5 s and a movie of 12 s. Each test gets a new set. The
// members' order matters: tracks is declared last and goes first, while the settings and the
// player it points to are still there.
class TimelineTest : public ::testing::Test {
protected:
    TimelineTest()
    {
        settings.setEndTime(3000); // 5 s
        settings.setHasSubstitles(true);
        settings.setHasAnnotations(true);
        // Connected after the setup values are stored, so those are not counted. A test that
        // stores a limit itself has to allow for it or reset the counters.
        connect(&settings, &SettingsObject::startTimeChanged, [this] { ++startTimeWrites; });
        connect(&settings, &SettingsObject::endTimeChanged, [this] { ++endTimeWrites; });
        connectTimeline(tracks);
        tracks.resize(1400, 260);
        tracks.show();
        // Lets Qt carry out the pending show and layout, without which widths and positions read
        // by the tests could be stale.
        QApplication::processEvents();
    }

    // The way the editor connects the timeline.
    void connectTimeline(MovieTracksViewController& timeline)
    {
        timeline.setPlayer(&player);
        timeline.unbindTrackVisibility();
        timeline.setSettingsObject(&settings);
        timeline.propagateSettingsObject();
        timeline.bindTrackVisibility();
    }

    static void connect(SettingsObject* object, void (SettingsObject::*signal)(), std::function<void()> slot)
    {
        QObject::connect(object, signal, std::move(slot));
    }

    TimelineView* ruler() const { return tracks.movieTrackContainerView()->timelineView(); }

    void enterEditMode()
    {
        tracks.setEditMode(true);
        tracks.updateMarkersVisibility();
    }

    SettingsObject settings;
    testing::TimelineFakePlayer player;
    int startTimeWrites = 0;
    int endTimeWrites = 0;
    MovieTracksViewController tracks;
};

// ---- marker drags

struct DragCase {
    const char* name;
    qint64 startTime;
    const char* marker;
    // Pointer x of the press, which has to fall on the marker. Results depend on the travel from
    // here and not on the pointer's own x: 15 to 55 is 40 points, 0.5 s, so a start of 0 becomes
    // 300.
    double pressX;
    std::vector<double> moves; // pointer x of each drag step
    // In 600ths of a second. The range keeps at least 10 units, 1/60 s: a begin marker dragged 685
    // points, past the end at 3000, stops at 2990, and an end marker dragged below zero stops at
    // 10.
    qint64 storedStart;
    // 0 stands for no stored end, the result of dragging beyond the movie's end. One frame short
    // of it is still stored: 558.6667 points are 6.9833 s, or 4190 units, and 3000 + 4190 = 7190
    // of 7200.
    qint64 storedEnd;
};

class MarkerDragTest : public TimelineTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(MarkerDragTest, DragsSeekEachStepAndWriteTheRangeOnceAtRelease)
{
    const DragCase& c = GetParam();
    settings.setStartTime(c.startTime);
    // Storing a start of 600 has just been counted; from here on the counters see the drag alone.
    startTimeWrites = 0;
    enterEditMode();
    ASSERT_GE(ruler()->width(), 960);
    NoticeCount moved(NotificationName::didMoveTimerangeMarker);
    NoticeCount updated(NotificationName::didUpdateTimerange);

    sendMouse(ruler(), QEvent::MouseButtonPress, {c.pressX, 10});
    ASSERT_TRUE(ruler()->dragMarkerInfos());
    EXPECT_EQ(ruler()->dragMarkerInfos()->marker->identifier(), QString::fromLatin1(c.marker));
    for (double x : c.moves) sendMouse(ruler(), QEvent::MouseMove, {x, 10});
    EXPECT_EQ(startTimeWrites + endTimeWrites, 0) << "nothing is written while dragging";
    EXPECT_EQ(player.seeks.size(), c.moves.size());
    sendMouse(ruler(), QEvent::MouseButtonRelease, {c.moves.back(), 10});

    EXPECT_FALSE(ruler()->dragMarkerInfos());
    EXPECT_EQ(settings.startTime(), c.storedStart);
    EXPECT_EQ(settings.endTime(), c.storedEnd);
    // A limit that ends up where it was sends no change signal; 3000 is the end the fixture
    // stored.
    EXPECT_EQ(startTimeWrites, c.storedStart != c.startTime ? 1 : 0);
    EXPECT_EQ(endTimeWrites, c.storedEnd != 3000 ? 1 : 0);
    EXPECT_EQ(moved.count, static_cast<int>(c.moves.size()));
    EXPECT_EQ(moved.senders, std::vector<std::string>(c.moves.size(), c.marker));
    EXPECT_EQ(updated.senders, std::vector<std::string>{c.marker});
}

// At 80 points a second: the begin marker's left edge and the end marker's right edge stand at
// their times (end at 5 s: x 400).
INSTANTIATE_TEST_SUITE_P(
    Markers, MarkerDragTest,
    ::testing::Values(DragCase{"BeginForty", 0, "BeginMarker", 15, {25, 40, 55}, 300, 3000},
                      DragCase{"BeginBeforeTheOrigin", 600, "BeginMarker", 95, {40, -200}, 0, 3000},
                      DragCase{"BeginOntoTheEnd", 0, "BeginMarker", 15, {700}, 2990, 3000},
                      DragCase{"EndOntoABeginAtZero", 0, "EndMarker", 385, {100, -100}, 0, 10},
                      DragCase{"EndPastTheDuration", 0, "EndMarker", 385, {1200}, 0, 0},
                      DragCase{"EndOneFrameBeforeTheDuration", 0, "EndMarker", 385, {385 + 558.6667}, 0, 7190}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TimelineWithoutPlayerTest, MarkerDragsStoreNothing)
{
    SettingsObject settings;
    settings.setStartTime(600);
    int writes = 0;
    QObject::connect(&settings, &SettingsObject::startTimeChanged, [&] { ++writes; });
    QObject::connect(&settings, &SettingsObject::endTimeChanged, [&] { ++writes; });
    MovieTracksViewController tracks;
    tracks.setSettingsObject(&settings);
    tracks.propagateSettingsObject();
    tracks.setEditMode(true);
    tracks.updateMarkersVisibility();
    tracks.resize(1400, 260);
    tracks.show();
    QApplication::processEvents();
    TimelineView* ruler = tracks.movieTrackContainerView()->timelineView();
    const int rightEnd = ruler->width();
    EXPECT_EQ(tracks.endMarker()->geometry().right() + 1, rightEnd) << "no end known: the ruler's right end";
    // Both presses land inside a marker: the begin marker starts at x 80 for 1 s, and the end
    // marker's right edge stands at the ruler's end.
    for (double x : {95.0, rightEnd - 15.0}) {
        sendMouse(ruler, QEvent::MouseButtonPress, {x, 10});
        sendMouse(ruler, QEvent::MouseMove, {x - 40, 10});
        sendMouse(ruler, QEvent::MouseButtonRelease, {x - 40, 10});
    }
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(settings.startTime(), 600);
    EXPECT_EQ(settings.endTime(), 0);
}

// Before the item's duration is known the kept range cannot be told from the whole movie: a
// released begin marker stores nothing (the drag itself still moves it and is announced).
TEST_F(TimelineTest, ABeginMarkerReleasedBeforeTheDurationIsKnownStoresNothing)
{
    enterEditMode();
    player.setDuration(RationalTime::indefinite());
    NoticeCount updated(NotificationName::didUpdateTimerange);
    sendMouse(ruler(), QEvent::MouseButtonPress, {15, 10});
    ASSERT_TRUE(ruler()->dragMarkerInfos());
    sendMouse(ruler(), QEvent::MouseMove, {55, 10});
    sendMouse(ruler(), QEvent::MouseButtonRelease, {55, 10});
    EXPECT_GT(tracks.beginMarker()->time().seconds(), 0);
    EXPECT_EQ(startTimeWrites, 0);
    EXPECT_EQ(settings.startTime(), 0);
    EXPECT_EQ(updated.senders, std::vector<std::string>{"BeginMarker"});
}

// Each drag step logs the pointer's travel, the time the controller gave and the marker placed.
TEST_F(TimelineTest, EachDragStepLogsTheTravelTheNewTimeAndTheMarker)
{
    enterEditMode();
    testing::CapturedLog log(wren::LogLevel::debug);
    sendMouse(ruler(), QEvent::MouseButtonPress, {15, 10});
    sendMouse(ruler(), QEvent::MouseMove, {55, 10});
    sendMouse(ruler(), QEvent::MouseButtonRelease, {55, 10});
    std::vector<std::string> steps;
    for (const std::string& entry : log.debugs())
        if (entry.starts_with("delta:") || entry.starts_with("newTime:") || entry.starts_with("marker:"))
            steps.push_back(entry);
    // 55 - 15 = 40 points, 40 / 80 = 0.5 s, 0.5 x 600 = 300. One move gives one group of three, in
    // the order in which the time is worked out and applied; the release adds nothing of the kind.
    EXPECT_EQ(steps, (std::vector<std::string>{"delta:40, seconds: 0.5", "newTime:{300/600 = 0.500}",
                                               "marker:<MarkerView: identifier=BeginMarker type=left time=0.5>"}));
}

// A marker without an identifier is announced without a sender.
TEST_F(TimelineTest, AMarkerWithoutAnIdentifierIsAnnouncedWithoutASender)
{
    MarkerView anonymous(QString(), MarkerView::MarkerType::center, std::nullopt, {RationalTime(2, 1), false});
    NoticeCount moved(NotificationName::didMoveTimerangeMarker);
    NoticeCount updated(NotificationName::didUpdateTimerange);
    tracks.timelineViewIsDragging(*ruler(), anonymous, {RationalTime(3, 1), false});
    tracks.timelineViewDidEndDragging(*ruler(), anonymous);
    EXPECT_EQ(moved.senders, std::vector<std::string>{""});
    EXPECT_EQ(updated.senders, std::vector<std::string>{""});
}

TEST_F(TimelineTest, AClickBesideTheMarkersSeeksAndSetsTheStartPlayTime)
{
    // Outside edit mode the begin marker is hidden: a click on it seeks.
    for (double x : {160.0, 20.0}) sendMouse(ruler(), QEvent::MouseButtonPress, {x, 10});
    sendMouse(ruler(), QEvent::MouseButtonRelease, {20, 10});
    // 160 / 80 = 2 s and 20 / 80 = 1/4 s. The seek belongs to the press, since the release at the
    // end adds no third one.
    EXPECT_EQ(player.seeks, (std::vector<RationalTime>{RationalTime(2, 1), RationalTime(1, 4)}));
    EXPECT_EQ(player.startPlayTime(), RationalTime(1, 4));
    EXPECT_FALSE(ruler()->dragMarkerInfos());
    EXPECT_EQ(startTimeWrites + endTimeWrites, 0);
}

TEST_F(TimelineTest, ThePlayMarkerDragsTheStartPlayTimeAndNeverTheRange)
{
    NoticeCount updated(NotificationName::didUpdateTimerange);
    sendMouse(ruler(), QEvent::MouseButtonPress, {5, 10});
    sendMouse(ruler(), QEvent::MouseMove, {85, 10});
    sendMouse(ruler(), QEvent::MouseMove, {-300, 10});
    EXPECT_EQ(tracks.playMarker()->time().time, RationalTime(0, 1)) << "not before the movie";
    // Back at 85 after the stop at zero, the marker must stand at (85 - 5) / 80 = 1 s. Adding up
    // the steps after the clamp would give 385 / 80, almost 5 s, so the time has to be worked out
    // from the press.
    sendMouse(ruler(), QEvent::MouseMove, {85, 10});
    sendMouse(ruler(), QEvent::MouseButtonRelease, {85, 10});
    EXPECT_EQ(player.startPlayTime(), RationalTime(1, 1));
    EXPECT_EQ(player.seeks.back(), RationalTime(1, 1));
    EXPECT_EQ(QRectF(tracks.playMarker()->geometry()).center().x(), 80);
    EXPECT_EQ(startTimeWrites + endTimeWrites, 0);
    // The notice goes out for this marker too, though the stored range is untouched; a listener
    // cannot take it as proof of a write.
    EXPECT_EQ(updated.count, 1);
}

TEST_F(TimelineTest, EditModeShowsTheStoredRangeInsteadOfThePlayMarker)
{
    EXPECT_TRUE(tracks.beginMarker()->isHidden());
    EXPECT_TRUE(tracks.endMarker()->isHidden());
    EXPECT_FALSE(tracks.playMarker()->isHidden());
    settings.setStartTime(600);
    enterEditMode();
    EXPECT_FALSE(tracks.beginMarker()->isHidden());
    EXPECT_TRUE(tracks.playMarker()->isHidden());
    // 600 units are 1 s, 80 points, and 3000 units are 5 s, 400 points. QRect::right() is the last
    // column inside, hence the + 1.
    EXPECT_EQ(tracks.beginMarker()->geometry().left(), 80);
    EXPECT_EQ(tracks.endMarker()->geometry().right() + 1, 400);
    // No end stored: the end marker stands at the movie's end.
    settings.setEndTime(0);
    // Called again so that the markers take their places from the changed settings; with no end
    // stored the right edge goes to 12 x 80 = 960.
    tracks.updateMarkersVisibility();
    EXPECT_EQ(tracks.endMarker()->geometry().right() + 1, 960);
}

TEST_F(TimelineTest, TheRulerDrawsWhiteTicksAndSecondLabelsOnBlack)
{
    const QImage image = ruler()->grab().toImage();
    EXPECT_EQ(image.pixelColor(80, 10), QColor(Qt::white)) << "the tick of 1 s";
    EXPECT_EQ(image.pixelColor(60, 2), QColor(Qt::black));
    // Whatever the palette, the label "1s" beside the tick reads white on black.
    int brightest = 0;
    // Scans a strip right of the tick at x 80 for its brightest pixel, because where the glyphs
    // fall depends on the font.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 83; x < 100; ++x) brightest = std::max(brightest, image.pixelColor(x, y).lightness());
    EXPECT_GT(brightest, 200);
}

TEST_F(TimelineTest, ThePlayMarkerIsPaintedGreen)
{
    const QImage image = tracks.playMarker()->grab().toImage();
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_EQ(middle, QColor(Qt::green)) << middle.name().toStdString();
}

// ---- the player

TEST_F(TimelineTest, ThePlayMarkerFollowsPlaybackOnlyWhilePlaying)
{
    // The track container's cursor update and the controller's observer.
    EXPECT_EQ(player.observers.size(), 2u);
    // With the rate at 1, a tick at 3 s moves the marker, the start play time and the cursor, the
    // last to 3 x 80 = 240.
    player.setRate(1);
    player.setCurrentTime(RationalTime(3, 1));
    player.tick();
    EXPECT_EQ(tracks.playMarker()->time().time, RationalTime(3, 1));
    EXPECT_EQ(player.startPlayTime(), RationalTime(3, 1));
    EXPECT_EQ(tracks.movieTrackContainerView()->playingCursorPos(), 240);

    player.setRate(0);
    player.setCurrentTime(RationalTime(5, 1));
    // Paused, the same tick leaves the marker at 3 s although the player is at 5 s. A start play
    // time set directly is followed all the same, to 1 s and x 80.
    player.tick();
    EXPECT_EQ(tracks.playMarker()->time().time, RationalTime(3, 1));
    player.setStartPlayTime(RationalTime(1, 1));
    EXPECT_EQ(tracks.playMarker()->time().time, RationalTime(1, 1));
    EXPECT_EQ(tracks.movieTrackContainerView()->playingCursorPos(), 80);

    tracks.setPlayer(nullptr);
    EXPECT_TRUE(player.observers.empty());
}

TEST(WFAVPlayerObserverTest, RegistersBetweenStartAndStop)
{
    struct Delegate : PlayerObserverDelegate {
        int ticks = 0, contexts = 0, startTimes = 0;
        void playerTimeDidChange() override { ++ticks; }
        void playerItemContextDidChange() override { ++contexts; }
        void playerStartPlayTimeDidChange() override { ++startTimes; }
    } delegate;
    testing::TimelineFakePlayer player;
    {
        WFAVPlayerObserver observer(&player, &delegate);
        // Stopping an observer is allowed whether or not it is running, and a second start() in a
        // row does not register it again.
        observer.stop();
        EXPECT_TRUE(player.observers.empty());
        observer.start();
        observer.start();
        ASSERT_EQ(player.observers.size(), 1u);
        EXPECT_EQ(player.observers.begin()->first, observer.timeObserberId());
        player.tick();
        player.setDuration(RationalTime(3, 1));
        player.setStartPlayTime(RationalTime(1, 1));
        EXPECT_EQ(delegate.ticks, 1);
        EXPECT_EQ(delegate.contexts, 1);
        EXPECT_EQ(delegate.startTimes, 1);
        observer.stop();
        player.setStartPlayTime(RationalTime(2, 1));
        EXPECT_EQ(delegate.startTimes, 1);
        // Running again when the scope ends, so that the destructor has a registration to take
        // back.
        observer.start();
    }
    EXPECT_TRUE(player.observers.empty()) << "destroying the observer stops it";
}

// ---- the track container

TEST_F(TimelineTest, RowsSpan80PointsASecondOfTheItem)
{
    MovieTrackContainerView& container = *tracks.movieTrackContainerView();
    for (MovieTrackView* track : container.tracks()) EXPECT_EQ(track->width(), 960);
    EXPECT_EQ(tracks.effectTrackView()->time(960), RationalTime(7200, 600));
    EXPECT_FALSE(container.playingCursor()->isHidden());
    EXPECT_EQ(container.playingCursor()->geometry().left(), -5);

    // An indefinite duration gives no length to draw, so the rows shrink to nothing and the cursor
    // hides instead of keeping the old 960.
    player.setDuration(RationalTime::indefinite());
    for (MovieTrackView* track : container.tracks()) EXPECT_EQ(track->width(), 0);
    EXPECT_TRUE(container.playingCursor()->isHidden());
    EXPECT_EQ(container.minimumWidth(), 0);
}

TEST_F(TimelineTest, HoveringScrubsExactlyWhilePausedAndReturnsOnLeaving)
{
    MovieTrackContainerView& container = *tracks.movieTrackContainerView();
    player.setStartPlayTime(RationalTime(1, 2));
    // The pointer over a row: the container follows it.
    QWidget* row = tracks.effectTrackView();
    // A hovering move: no button is held. 80 points are 1 s and 100 points 5/4 s, compared as
    // exact fractions so that a rounded seek would fail.
    sendMouse(row, QEvent::MouseMove, {80, 10}, Qt::NoButton);
    sendMouse(row, QEvent::MouseMove, {100, 10}, Qt::NoButton);
    EXPECT_EQ(player.seeks, (std::vector<RationalTime>{RationalTime(1, 1), RationalTime(5, 4)}));
    EXPECT_FALSE(container.movingCursor()->isHidden());
    EXPECT_EQ(container.movingCursorPos(), 100);

    player.setRate(1);
    sendMouse(row, QEvent::MouseMove, {300, 10}, Qt::NoButton);
    EXPECT_EQ(player.seeks.size(), 2u) << "no scrubbing while playing";

    player.setRate(0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&container, &leave);
    EXPECT_EQ(player.seeks.back(), RationalTime(1, 2));
    EXPECT_TRUE(container.movingCursor()->isHidden());
}

TEST_F(TimelineTest, APlainWheelOverTheRowsScrollsSideways)
{
    // 60 s make rows of 4800 points, far wider than the 1400 of the timeline; with the usual 12 s
    // there would be nothing to scroll.
    player.setDuration(RationalTime(60, 1));
    QApplication::processEvents();
    // Where a wheel over a row ends up: the rows leave it to the scroll view (only the platform's
    // own wheel events travel up to it).
    QWidget* viewport = tracks.scrollView()->viewport();
    // A vertical notch downwards with no modifier held. It must come out on the horizontal bar and
    // leave the vertical one alone.
    QWheelEvent wheel(QPointF(100, 10), viewport->mapToGlobal(QPointF(100, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_GT(tracks.scrollView()->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(tracks.scrollView()->verticalScrollBar()->value(), 0);
}

TEST_F(TimelineTest, CursorsLetClicksThrough)
{
    MovieTrackContainerView& container = *tracks.movieTrackContainerView();
    EXPECT_TRUE(container.playingCursor()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(container.movingCursor()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // childAt() passes over widgets that are transparent for the mouse. The point is close to the
    // playing cursor at time 0 and within the comment row, which spans y 20 to 70.
    EXPECT_EQ(container.childAt(2, 40), tracks.commentTrackView());
}

// ---- rows and headers

TEST_F(TimelineTest, RowsShowWhileTheirSettingsSaySo)
{
    struct Row {
        QWidget* header;
        QWidget* track;
        void (SettingsObject::*set)(bool);
    } rows[] = {
        {tracks.commentHeaderTrackView(), tracks.commentTrackView(), &SettingsObject::setShowVideoComment},
        {tracks.subtitlesHeaderTrackView(), tracks.subtitlesTrackView(), &SettingsObject::setHasSubstitles},
        {tracks.annotationsHeaderTrackView(), tracks.annotationsTrackView(), &SettingsObject::setHasAnnotations},
    };
    // Rows switched off stay off in the next passes, so in the end all three are hidden; the
    // effect row must show throughout.
    for (const Row& row : rows) {
        (settings.*row.set)(false);
        EXPECT_TRUE(row.header->isHidden());
        EXPECT_TRUE(row.track->isHidden());
        EXPECT_FALSE(tracks.effectHeaderTrackView()->isHidden());
        EXPECT_FALSE(tracks.effectTrackView()->isHidden());
    }
    (settings.*rows[1].set)(true);
    EXPECT_FALSE(rows[1].header->isHidden());
    EXPECT_FALSE(rows[1].track->isHidden());
    (settings.*rows[1].set)(false);

    // The settings still say no for all three rows; without the binding they are shown regardless.
    tracks.unbindTrackVisibility();
    for (const Row& row : rows) {
        EXPECT_FALSE(row.header->isHidden());
        EXPECT_FALSE(row.track->isHidden());
    }
}

TEST_F(TimelineTest, RowsAndHeadersTakeTheirColoursAndHeights)
{
    struct Row {
        QWidget* header;
        MovieTrackView* track;
        QColor color;
        int height;
        const char* title;
    } rows[] = {
        {tracks.commentHeaderTrackView(), tracks.commentTrackView(), QColor("#18673A"), 50, "Audio/Video comments"},
        {tracks.effectHeaderTrackView(), tracks.effectTrackView(), QColor("#4773BF"), 50, "Video effects"},
        {tracks.subtitlesHeaderTrackView(), tracks.subtitlesTrackView(), QColor("#4EA6BC"), 40, "Subtitles"},
        {tracks.annotationsHeaderTrackView(), tracks.annotationsTrackView(), QColor("#367483"), 40, "Annotations"},
    };
    // The ruler's 20 points. Adding up the heights puts the rows at 20, 70, 120 and 160, with each
    // header at the same y as its row.
    int top = 20;
    for (const Row& row : rows) {
        EXPECT_EQ(row.header->height(), row.height) << row.title;
        EXPECT_EQ(row.track->height(), row.height) << row.title;
        EXPECT_EQ(row.header->y(), top) << row.title << ": level with its row";
        EXPECT_EQ(row.track->y(), top) << row.title;
        EXPECT_EQ(qColor(row.track->backgroundColor).name(), row.color.name()) << row.title;
        EXPECT_EQ(row.track->grab().toImage().pixelColor(2, 2).name(), row.color.name()) << row.title;
        EXPECT_EQ(row.header->accessibleName(), QString::fromLatin1(row.title));
        top += row.height;
    }
    EXPECT_EQ(tracks.movieHeaderTrackContainerView()->width(), 150);
    EXPECT_EQ(ruler()->height(), 20);
}

TEST_F(TimelineTest, StoredSegmentsAreDrawnAtTheirTimes)
{
    auto effect = std::make_shared<EffectSettings>();
    effect->effectName = "zoom";
    effect->startTime = RationalTime(1, 1);
    effect->duration = RationalTime(2, 1);
    settings.setMovieEffects({effect});
    tracks.reloadTracks();
    const auto& segments = tracks.effectTrackView()->segments();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0]->geometry().left(), 80);
    EXPECT_EQ(segments[0]->geometry().width(), 160);
    EXPECT_TRUE(tracks.commentTrackView()->segments().empty());
}

TEST(MovieTracksBackgroundTest, BandsContinueTheShownRowsDarker)
{
    SettingsObject settings;
    settings.setShowVideoComment(false);
    settings.setHasSubstitles(true);
    MovieTracksViewController tracks;
    tracks.setSettingsObject(&settings);
    tracks.propagateSettingsObject();
    tracks.bindTrackVisibility();
    tracks.resize(800, 260);
    tracks.show();
    QApplication::processEvents();
    // Without a player the rows have no width; the bands show across the track area. The
    // hidden comment row takes no room: video effects follow the ruler.
    const QImage image = tracks.grab().toImage();
    const int x = 150 + 1 + 400;
    // Each channel of the row's own colour less 51: #4773BF is (71, 115, 191) and gives (20, 64,
    // 140). y 45 is the middle of the 50-point effect row under the ruler, y 90 that of the
    // 40-point subtitle row after it.
    EXPECT_EQ(image.pixelColor(x, 20 + 25), QColor(71 - 51, 115 - 51, 191 - 51));
    EXPECT_EQ(image.pixelColor(x, 20 + 50 + 20), QColor(78 - 51, 166 - 51, 188 - 51));
}

TEST_F(TimelineTest, EveryControlAndRowHasAnAccessibleName)
{
    std::vector<QWidget*> widgets;
    for (QAbstractButton* button : tracks.findChildren<QAbstractButton*>())
        if (!button->isHidden()) widgets.push_back(button);
    for (MovieTrackView* row : tracks.findChildren<MovieTrackView*>()) widgets.push_back(row);
    for (MarkerView* marker : tracks.findChildren<MarkerView*>()) widgets.push_back(marker);
    widgets.push_back(ruler());
    // Guards against a search that finds too little and lets the loop pass on nothing; the figure
    // includes the four rows and the begin, end and play markers.
    EXPECT_GE(widgets.size(), 4u + 4u + 3u);
    for (QWidget* widget : widgets) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << widget->metaObject()->className();
    }
}

// ---- header buttons

TEST_F(TimelineTest, TheScissorsToggleTrimmingAndShowTheState)
{
    TrackHeaderButton* scissors = tracks.movieHeaderTrackContainerView()->headerTimelineView()->editButton();
    // A click would by itself check the button; it has to end up unchecked, as it mirrors the
    // AppState and not the click.
    scissors->click();
    EXPECT_FALSE(scissors->isChecked()) << "without a state object nothing changes";

    AppState state;
    tracks.setAppState(&state);
    state.setState(State::annotating);
    scissors->click();
    EXPECT_EQ(state.state(), State::videoEditing);
    EXPECT_TRUE(scissors->isChecked());
    scissors->click();
    // Leaving trimming goes to edition, not back to the annotating state that was set before.
    EXPECT_EQ(state.state(), State::edition);
    EXPECT_FALSE(scissors->isChecked());
    state.setState(State::videoEditing);
    EXPECT_TRUE(scissors->isChecked()) << "the toggle follows changes made elsewhere";
}

// Unlike the row headers' buttons, the scissors show their border while the mouse is elsewhere.
TEST_F(TimelineTest, TheScissorsKeepTheirBorderWithoutTheMouse)
{
    TimelineHeaderView& strip = *tracks.movieHeaderTrackContainerView()->headerTimelineView();
    const QRect button = strip.editButton()->geometry();
    // Under the mouse the border would prove nothing, so the test stops if the pointer happens to
    // be there.
    ASSERT_FALSE(strip.editButton()->underMouse());
    const QImage image = strip.grab().toImage();
    // One point inside the button's left edge, where the border runs. The check two points outside
    // it shows that the strip is black there, so the other colour belongs to the button.
    const QPoint edge(button.left() + 1, button.center().y());
    EXPECT_NE(image.pixelColor(edge), QColor(Qt::black)) << "at " << edge.x() << ", " << edge.y();
    EXPECT_EQ(image.pixelColor(button.left() - 2, button.center().y()), QColor(Qt::black));
}

TEST_F(TimelineTest, TheCommentHeaderRecordsAndTogglesTheCameraComment)
{
    CommentHeaderTrackView& header = *tracks.commentHeaderTrackView();
    NoticeCount requests(NotificationName::requireNewVideoCommentNotification);
    header.recordButton()->click();
    EXPECT_EQ(requests.count, 1);

    // The button is checked while the comment is shown, so it turns off with the setting, and a
    // click turns the setting, and with it the row, back on.
    settings.setShowVideoComment(false);
    EXPECT_FALSE(header.muteButton()->isChecked());
    header.muteButton()->click();
    EXPECT_TRUE(settings.showVideoComment());
    EXPECT_FALSE(tracks.commentTrackView()->isHidden());
}

} // namespace
} // namespace corvane
