#include "Corvane/services/Localized.h"
#include "Corvane/timeline/MovieTrackEffectView.h"
#include "tests/timeline/SegmentRows.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <algorithm>

namespace corvane {
namespace {

using testing::clickRow;
using testing::doubleClickRow;
using testing::dragRow;
using testing::effectEntry;
using testing::Writes;

using EffectsRow = testing::StandaloneRow<EffectsTrackView>;
using CommentRow = testing::StandaloneRow<CommentTrackView>;

std::vector<QString> titles(const MovieTrackSegmentedView& row)
{
    std::vector<QString> shown;
    for (const MovieTrackSegmentView* segment : row.segments()) shown.push_back(segment->title());
    return shown;
}

std::vector<QString> names(const EffectSettingsList& effects)
{
    std::vector<QString> listed;
    for (const auto& effect : effects) listed.push_back(effect->effectName);
    return listed;
}

// The entries' values, whichever objects hold them.
std::vector<EffectSettings> values(const EffectSettingsList& effects)
{
    std::vector<EffectSettings> listed;
    for (const auto& effect : effects) listed.push_back(effect ? *effect : EffectSettings());
    return listed;
}

std::vector<QString> qStrings(std::initializer_list<const char*> texts)
{
    std::vector<QString> strings;
    for (const char* text : texts) strings.push_back(QString::fromLatin1(text));
    return strings;
}

// ---------------------------------------------------------------- the menu

TEST(EffectRows, EmptyRoomOffersTheRowsKindsInOrderAndASegmentOffersNothing)
{
    EffectsRow effects;
    effects.settings.setMovieEffects({effectEntry("zoom", 1, 2)});
    effects.row.reloadSegments();
    CommentRow comment;
    comment.settings.setVideoCommentEffetcs({effectEntry("hide", 1, 2)});
    comment.row.reloadSegments();

    struct Case {
        MovieTrackEffectView& row;
        QPoint empty;
        QPoint onSegment;
        std::vector<QString> kinds;
    };
    const std::vector<Case> cases{
        {effects.row, effects.at(6), effects.at(2), qStrings({"zoom", "move", "followmouse", "focus"})},
        {comment.row, comment.at(6), comment.at(2), qStrings({"appear", "disappear", "hide", "fullscreen"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds.front().toStdString());
        const std::unique_ptr<QMenu> menu = c.row.menuForEvent(c.empty);
        ASSERT_TRUE(menu);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(std::size_t(actions.size()), c.kinds.size());
        for (std::size_t index = 0; index < c.kinds.size(); ++index) {
            EXPECT_EQ(actions[qsizetype(index)]->text(), localized(c.kinds[index]));
            const auto item = actions[qsizetype(index)]->data().value<MovieTrackEffectView::EffectItem>();
            EXPECT_EQ(item.effectName, c.kinds[index]);
            EXPECT_EQ(item.location, QPointF(c.empty));
        }
        EXPECT_FALSE(c.row.menuForEvent(c.onSegment)) << "no menu over a segment";
    }
}

TEST(EffectRows, AKindIsAddedCentredOnItsPointLastInTheListOnlyWhereItFits)
{
    EffectsRow fixture;
    EffectsTrackView& row = fixture.row;
    const auto focus = effectEntry("focus", 4, 2);
    fixture.settings.setMovieEffects({effectEntry("zoom", 1, 2), focus});
    row.reloadSegments();
    Writes writes(fixture.settings, &SettingsObject::movieEffectsChanged);

    fixture.row.menuForEvent(fixture.at(8))->actions().at(0)->trigger();

    ASSERT_EQ(writes.count, 1);
    const EffectSettingsList& written = fixture.settings.movieEffects();
    EXPECT_EQ(names(written), qStrings({"zoom", "focus", "zoom"}));
    EXPECT_EQ(*written[1], *focus);
    EXPECT_EQ(written[2]->startTime, RationalTime(7, 1));
    EXPECT_EQ(written[2]->duration, RationalTime(1200, 600));
    ASSERT_EQ(row.segments().size(), 3u);
    EXPECT_EQ(row.segments().back()->geometry(), QRect(560, 2, 160, 46));

    struct Case {
        const char* what;
        const char* kind;
        double seconds;
        double y;
    };
    for (const Case& c : {Case{"inside a segment", "move", 2, 25},
                          Case{"inside a segment's time, above its box", "move", 2, 0},
                          Case{"a gap of 1 s for a 2 s kind", "focus", 3.5, 25},
                          Case{"a kind the row does not offer", "appear", 11, 25}}) {
        SCOPED_TRACE(c.what);
        row.addEffect({QString::fromLatin1(c.kind), QPointF(c.seconds * testing::pointsPerSecond, c.y)});
        EXPECT_EQ(writes.count, 1);
        EXPECT_EQ(row.segments().size(), 3u);
    }
}

// A kind is offered only where its shortest duration fits; where it does not, its item is
// disabled and says how much room it needs, and choosing it anyway adds nothing.
TEST(EffectRows, TheMenuOffersAKindOnlyWhereItFitsAndSaysWhatAnotherNeeds)
{
    struct Case {
        const char* what;
        bool comment;
        double gapEnd; // a segment from 1 s to 3 s, the next from here
        std::vector<bool> enabled;
    };
    for (const Case& c : {Case{"2 s gap, main video", false, 5.0, {true, true, true, true}},
                          Case{"1.9 s gap, main video", false, 4.9, {false, false, false, false}},
                          Case{"1.9 s gap, camera bubble", true, 4.9, {true, true, false, false}}}) {
        SCOPED_TRACE(c.what);
        EffectsRow effects;
        CommentRow comment;
        MovieTrackEffectView& row = c.comment ? static_cast<MovieTrackEffectView&>(comment.row) : effects.row;
        SettingsObject& settings = c.comment ? comment.settings : effects.settings;
        const EffectSettingsList stored{effectEntry(c.comment ? "hide" : "zoom", 1, 2),
                                        effectEntry(c.comment ? "hide" : "focus", c.gapEnd, 2)};
        if (c.comment) settings.setVideoCommentEffetcs(stored);
        else settings.setMovieEffects(stored);
        row.reloadSegments();

        const QPoint middle = effects.at((3 + c.gapEnd) / 2);
        const std::unique_ptr<QMenu> menu = row.menuForEvent(middle);
        ASSERT_TRUE(menu);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(std::size_t(actions.size()), c.enabled.size());
        for (std::size_t index = 0; index < c.enabled.size(); ++index) {
            const QAction& action = *actions[qsizetype(index)];
            SCOPED_TRACE(action.text().toStdString());
            EXPECT_EQ(action.isEnabled(), c.enabled[index]);
            EXPECT_EQ(action.toolTip(), c.enabled[index] ? action.text() : QStringLiteral("Needs 2.0 s of free room here"));
        }
        // "move", or "disappear": the second kind, added where it is offered.
        Writes writes(settings, c.comment ? &SettingsObject::videoCommentEffetcsChanged : &SettingsObject::movieEffectsChanged);
        row.addEffect(actions[1]->data().value<MovieTrackEffectView::EffectItem>());
        EXPECT_EQ(row.segments().size(), c.enabled[1] ? 3u : 2u);
        EXPECT_EQ(writes.count, c.enabled[1] ? 1 : 0);
    }
}

// ---------------------------------------------------------------- the stored list

TEST(EffectRows, ReloadingWritesNothingAndEntriesTheRowDoesNotOfferKeepTheirPlace)
{
    EffectsRow fixture;
    EffectsTrackView& row = fixture.row;
    auto zoomIn = effectEntry("zoomin", 0, 1);
    zoomIn->properties = {{QStringLiteral("scale"), QStringLiteral("2")}};
    const auto appear = effectEntry("appear", 9, 1);
    fixture.settings.setMovieEffects({effectEntry("focus", 6, 2), zoomIn, effectEntry("zoom", 1, 2), appear});
    const EffectSettingsList stored = fixture.settings.movieEffects();
    Writes writes(fixture.settings, &SettingsObject::movieEffectsChanged);

    row.reloadSegments();
    EXPECT_EQ(titles(row), qStrings({"focus", "zoom"}));
    EXPECT_EQ(writes.count, 0);
    // A change report with nothing changed writes nothing either.
    row.segmentsDidChange();
    EXPECT_EQ(writes.count, 0);
    EXPECT_EQ(fixture.settings.movieEffects(), stored);

    // The zoom removed: the entries the row does not show stay, in their places.
    row.select(*row.segments()[1]);
    row.removeSelectedSegments();
    ASSERT_EQ(writes.count, 1);
    EXPECT_EQ(names(fixture.settings.movieEffects()), qStrings({"focus", "zoomin", "appear"}));
    EXPECT_EQ(fixture.settings.movieEffects()[1], zoomIn);
    EXPECT_EQ(fixture.settings.movieEffects()[2], appear);

    // A new segment goes last.
    row.addEffect({QStringLiteral("move"), QPointF(fixture.at(3))});
    EXPECT_EQ(names(fixture.settings.movieEffects()), qStrings({"focus", "zoomin", "appear", "move"}));
}

// A long list is shown over several turns of the event loop; an edit in the meantime keeps the
// entries still waiting for their segments, in their places, and a reload starts afresh.
TEST(EffectRows, ALongListLoadsInTurnsAndAnEditMeanwhileLosesNoEntry)
{
    EffectsRow fixture;
    EffectsTrackView& row = fixture.row;
    constexpr int count = 6000;
    EffectSettingsList stored;
    for (int index = 0; index < count; ++index) {
        // Every thousandth entry of a kind the row does not show, and one missing entry.
        stored.push_back(index == 10 ? nullptr : effectEntry(index % 1000 == 999 ? "zoomin" : "zoom", index * 0.002, 0.002));
    }
    fixture.settings.setMovieEffects(stored);
    Writes writes(fixture.settings, &SettingsObject::movieEffectsChanged);

    row.reloadSegments();
    ASSERT_TRUE(row.isLoadingSegments());
    ASSERT_LT(row.segments().size(), std::size_t(count));
    // The first segment removed while most of the list waits.
    row.select(*row.segments()[0]);
    row.removeSelectedSegments();
    ASSERT_EQ(writes.count, 1);
    EffectSettingsList expected = stored;
    expected.removeAt(10);
    expected.removeAt(0);
    EXPECT_EQ(values(fixture.settings.movieEffects()), values(expected));

    while (row.isLoadingSegments()) QApplication::processEvents();
    EXPECT_EQ(row.segments().size(), std::size_t(count - 2 - count / 1000));
    EXPECT_EQ(writes.count, 1) << "segments made are no change";
    // Every entry has its place: the last segment removed takes only its own.
    row.select(*row.segments().back());
    row.removeSelectedSegments();
    expected.removeAt(expected.size() - 2); // the last zoom; the last entry is a "zoomin"
    EXPECT_EQ(values(fixture.settings.movieEffects()), values(expected));

    // A reload while loading starts again from the stored list. The segments let go hear of
    // nothing at once, and go over the next turns of the event loop.
    const QPointer<MovieTrackSegmentView> old = row.segments().front();
    row.reloadSegments();
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->delegate());
    ASSERT_TRUE(row.isLoadingSegments());
    row.reloadSegments();
    while (row.isLoadingSegments()) QApplication::processEvents();
    EXPECT_EQ(row.segments().size(), std::size_t(expected.size() - count / 1000));
    EXPECT_EQ(writes.count, 2);
    for (int turn = 0; old && turn < 10000; ++turn) QApplication::processEvents();
    EXPECT_FALSE(old);
}

// A row that tells what it hears of its removals and changes, and makes no view of plain values.
class WatchedRow : public EffectsTrackView {
public:
    struct Heard {
        bool leftTheRow = false;  // detached, neither painted nor hit
        bool stillListed = false; // still among the row's segments
    };
    std::vector<Heard> removed;
    int changes = 0;

    void didRemoveSegment(MovieTrackSegmentView& segment) override
    {
        removed.push_back({segment.row() == nullptr && !std::ranges::count(stackedSegments(), &segment),
                           std::ranges::count(segments(), &segment) == 1});
    }
    void segmentsDidChange() override
    {
        ++changes;
        EffectsTrackView::segmentsDidChange();
    }
};

TEST(EffectRows, ARemovedSegmentHasLeftTheRowWhenTheRowHearsOfIt)
{
    testing::StandaloneRow<WatchedRow> fixture;
    WatchedRow& row = fixture.row;
    fixture.settings.setMovieEffects({effectEntry("zoom", 1, 2), effectEntry("focus", 6, 2)});
    row.reloadSegments();
    row.select(*row.segments()[1]);
    row.changes = 0;
    row.removeSelectedSegments();
    ASSERT_EQ(row.removed.size(), 1u);
    EXPECT_TRUE(row.removed[0].leftTheRow);
    EXPECT_TRUE(row.removed[0].stillListed);
    EXPECT_EQ(row.segments().size(), 1u);
    EXPECT_EQ(row.changes, 1);
    EXPECT_EQ(names(fixture.settings.movieEffects()), qStrings({"zoom"}));
}

// Values the row makes no view of are still placed, and the row reports itself as it is.
TEST(EffectRows, AnInsertionTheRowMakesNoViewOfReportsTheRowUnchanged)
{
    testing::StandaloneRow<WatchedRow> fixture;
    WatchedRow& row = fixture.row;
    fixture.settings.setMovieEffects({effectEntry("zoom", 1, 2)});
    row.reloadSegments();
    Writes writes(fixture.settings, &SettingsObject::movieEffectsChanged);
    row.changes = 0;
    auto plain = std::make_shared<MovieTrackSegmentValues>();
    plain->minimumDuration = RationalTime(1, 1);
    row.addSegment(plain, fixture.at(6));
    EXPECT_EQ(plain->startTime, RationalTime(3300, 600));
    EXPECT_EQ(row.segments().size(), 1u);
    EXPECT_EQ(row.changes, 1);
    EXPECT_EQ(writes.count, 0) << "the stored list is the row's still";
}

TEST(EffectRows, RemovingEveryCommentSegmentWritesAnEmptyList)
{
    CommentRow fixture;
    CommentTrackView& row = fixture.row;
    fixture.settings.setVideoCommentEffetcs({effectEntry("appear", 1, 1), effectEntry("hide", 4, 2)});
    row.reloadSegments();
    Writes writes(fixture.settings, &SettingsObject::videoCommentEffetcsChanged);

    row.removeSelectedSegments();
    EXPECT_EQ(writes.count, 0) << "nothing selected, nothing removed";
    row.select(*row.segments()[0]);
    row.removeSelectedSegments();
    EXPECT_EQ(names(fixture.settings.videoCommentEffetcs()), qStrings({"hide"}));
    row.select(*row.segments()[0]);
    row.removeSelectedSegments();
    EXPECT_EQ(writes.count, 2);
    EXPECT_TRUE(fixture.settings.videoCommentEffetcs().isEmpty());
    EXPECT_TRUE(row.segments().empty());
}

// ---------------------------------------------------------------- the mouse

TEST(EffectRows, SingleClicksSelectAndDeselectAndADoubleClickChangesNothing)
{
    EffectsRow fixture;
    EffectsTrackView& row = fixture.row;
    fixture.settings.setMovieEffects({effectEntry("zoom", 1, 2), effectEntry("move", 5, 2)});
    row.reloadSegments();
    Writes writes(fixture.settings, &SettingsObject::movieEffectsChanged);
    const MovieTrackSegmentView& zoom = *row.segments()[0];
    const MovieTrackSegmentView& move = *row.segments()[1];
    const auto selected = [&] { return std::pair(zoom.isSelected(), move.isSelected()); };

    clickRow(row, fixture.at(2));
    EXPECT_EQ(selected(), std::pair(true, false));
    EXPECT_EQ(fixture.delegate.selections, 1);
    clickRow(row, fixture.at(6));
    EXPECT_EQ(selected(), std::pair(false, true)) << "selecting deselects the others";
    EXPECT_EQ(fixture.delegate.selections, 2);
    clickRow(row, fixture.at(6));
    EXPECT_EQ(selected(), std::pair(false, false)) << "a second click deselects";
    EXPECT_EQ(fixture.delegate.selections, 2);

    clickRow(row, fixture.at(2));
    clickRow(row, fixture.at(10));
    EXPECT_EQ(selected(), std::pair(false, false)) << "a click on empty room clears";
    EXPECT_EQ(fixture.delegate.clears, 1);

    // The first click of a double click selects; the second changes nothing.
    doubleClickRow(row, fixture.at(6));
    EXPECT_EQ(selected(), std::pair(false, true));
    doubleClickRow(row, fixture.at(10));
    EXPECT_EQ(selected(), std::pair(false, false));
    EXPECT_EQ(fixture.delegate.clears, 2);
    QTest::mouseDClick(&row, Qt::LeftButton, Qt::NoModifier, fixture.at(2));
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, fixture.at(2));
    EXPECT_EQ(selected(), std::pair(false, false));
    EXPECT_EQ(fixture.delegate.selections, 4);
    EXPECT_EQ(writes.count, 0) << "selecting writes nothing";
}

// A zoom from 1 s to 5 s (80 to 400) and a focus from 6 s (480).
TEST(EffectRows, AnEdgeDragWritesEachStepThatChangesTheSegmentAndKeepsItsOtherEnd)
{
    EffectsRow fixture;
    EffectsTrackView& row = fixture.row;
    fixture.settings.setMovieEffects({effectEntry("zoom", 1, 4), effectEntry("focus", 6, 2)});
    row.reloadSegments();
    Writes writes(fixture.settings, &SettingsObject::movieEffectsChanged);
    std::vector<std::pair<double, double>> steps; // the stored zoom after each move
    const auto record = [&] {
        const auto& zoom = *fixture.settings.movieEffects()[0];
        steps.emplace_back(zoom.startTime.seconds(), zoom.duration.seconds());
    };

    // The left edge, 40 points right, then far right: it stops at the 2 s minimum; the last move
    // changes nothing and writes nothing.
    dragRow(row, {85, 125, 405, 405}, 25, record);
    EXPECT_EQ(steps, (std::vector<std::pair<double, double>>{{1.5, 3.5}, {3, 2}, {3, 2}}));
    EXPECT_EQ(writes.count, 2);
    EXPECT_TRUE(row.segments()[0]->isSelected()) << "the drag selected it, and its release did not toggle";
    EXPECT_EQ(fixture.delegate.selections, 1);

    // The right edge, 200 points right: it stops at the focus.
    steps.clear();
    dragRow(row, {395, 595}, 25, record);
    EXPECT_EQ(steps, (std::vector<std::pair<double, double>>{{3, 3}}));
    EXPECT_EQ(row.segments()[0]->geometry(), QRect(240, 2, 240, 46));
    EXPECT_EQ(writes.count, 3);

    // The item's duration goes unknown mid-drag: the step keeps the times.
    steps.clear();
    QTest::mousePress(&row, Qt::LeftButton, Qt::NoModifier, fixture.at(4));
    fixture.player.setDuration(RationalTime::indefinite());
    QTest::mouseMove(&row, fixture.at(1));
    QTest::mouseRelease(&row, Qt::LeftButton, Qt::NoModifier, fixture.at(1));
    EXPECT_EQ(writes.count, 3);
    EXPECT_EQ(fixture.settings.movieEffects()[0]->startTime, RationalTime(3, 1));
}

// The button goes down on empty room and the pointer comes onto a zoom from 1 s to 3 s (80 to
// 240): the zoom is dragged from where the pointer met it, and the release is no click.
TEST(EffectRows, APressOnEmptyRoomDragsTheSegmentThePointerComesTo)
{
    EffectsRow fixture;
    EffectsTrackView& row = fixture.row;
    fixture.settings.setMovieEffects({effectEntry("zoom", 1, 2), effectEntry("focus", 6, 2)});
    row.reloadSegments();
    Writes writes(fixture.settings, &SettingsObject::movieEffectsChanged);

    dragRow(row, {320, 280, 200, 240}, 25);
    EXPECT_EQ(fixture.settings.movieEffects()[0]->startTime, RationalTime(900, 600)) << "40 points from 200";
    EXPECT_EQ(fixture.settings.movieEffects()[0]->duration, RationalTime(2, 1));
    EXPECT_EQ(writes.count, 1);
    EXPECT_TRUE(row.segments()[0]->isSelected());
    EXPECT_EQ(fixture.delegate.selections, 1);
    EXPECT_EQ(fixture.delegate.clears, 0);

    // Over empty room all the way, the release is a click there.
    dragRow(row, {320, 300, 420}, 25);
    EXPECT_FALSE(row.segments()[0]->isSelected());
    EXPECT_EQ(fixture.delegate.clears, 1);
    EXPECT_EQ(writes.count, 1);
}

// A segment between whole points, from 1.23 s to 5.23 s (98.4 to 418.4): its edges are dragged
// from where its times place it, not from the whole points its box is drawn on.
TEST(EffectRows, AnEdgeDragOfASegmentBetweenWholePointsKeepsItsOtherEndExactly)
{
    EffectsRow fixture;
    EffectsTrackView& row = fixture.row;
    fixture.settings.setMovieEffects({effectEntry("zoom", 1.23, 4)});
    row.reloadSegments();
    const auto stored = [&] { return fixture.settings.movieEffects().at(0); };

    dragRow(row, {103, 143}, 25);
    EXPECT_EQ(stored()->startTime, RationalTime(1038, 600));
    EXPECT_EQ(stored()->startTime + stored()->duration, RationalTime(3138, 600)) << "the end stays at 5.23 s";

    dragRow(row, {415, 375}, 25);
    EXPECT_EQ(stored()->startTime, RationalTime(1038, 600)) << "the start stays at 1.73 s";
    EXPECT_EQ(stored()->duration, RationalTime(1800, 600));
}

} // namespace
} // namespace corvane
