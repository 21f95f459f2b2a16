/*
 * Works a subtitle row through its menu, mouse drags, removal and editor, and checks what reaches
 * the stored list. The row and its segments turn a gesture into new values in the settings object,
 * whose subtitlesChanged signal a Writes counts. That counter is made after the setup, so it sees
 * only the steps under test. Points and times convert at 80 points a second, and the stored list
 * keeps the order of adding, not of time.
 */
#include "Corvane/controls/WFPopover.h"
#include "Corvane/services/Localized.h"
#include "Corvane/settings/SubtitlesObject.h"
#include "Corvane/timeline/SubtitleSegmentView.h"
#include "Corvane/timeline/SubtitleSettingsView.h"
#include "Corvane/timeline/SubtitleValues.h"
#include "Corvane/timeline/SubtitlesTrackView.h"
#include "tests/timeline/SegmentRows.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <algorithm>

namespace corvane {
namespace {

using testing::dragRow;
using testing::Writes;

struct SubtitlesRow : testing::StandaloneRow<SubtitlesTrackView> {
    SubtitlesRow() : StandaloneRow(40) {}

    const std::vector<Subtitle>& stored() const { return settings.subtitles()->subtitles.subtitles; }
    std::vector<double> storedStarts() const
    {
        std::vector<double> starts;
        for (const Subtitle& subtitle : stored()) starts.push_back(subtitle.startTime.seconds());
        return starts;
    }
};

TEST(SubtitlesRow, EmptyRoomOffersOnlyAddSubtitleWhichAddsAHalfSecondTextCentredThere)
{
    SubtitlesRow fixture;
    SubtitlesTrackView& row = fixture.row;
    Writes writes(fixture.settings, &SettingsObject::subtitlesChanged);

    const std::unique_ptr<QMenu> menu = row.menuForEvent(fixture.at(6));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), localized(QStringLiteral("Add subtitle\u2026")));
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Add subtitle\u2026")) << "the key is its own text";
    menu->actions()[0]->trigger();

    EXPECT_EQ(writes.count, 1);
    ASSERT_TRUE(fixture.settings.subtitles());
    EXPECT_EQ(fixture.settings.subtitles()->subtitles.language, QStringLiteral("default"));
    // The menu was opened at 6 s, x = 480. Half a second is 40 points, so the box starts at 460,
    // which is 5.75 s or 3450 units.
    EXPECT_EQ(fixture.stored(),
              (std::vector<Subtitle>{{RationalTime(3450, 600), RationalTime(300, 600), QStringLiteral("<Text>")}}));
    ASSERT_EQ(row.segments().size(), 1u);
    const MovieTrackSegmentView& added = *row.segments()[0];
    EXPECT_EQ(added.title(), QStringLiteral("<Text>"));
    EXPECT_EQ(added.geometry(), QRect(460, 2, 40, 36));
    EXPECT_EQ(std::dynamic_pointer_cast<SubtitleValues>(added.segmentValues())->language, QStringLiteral("default"));

    EXPECT_FALSE(row.menuForEvent(fixture.at(6))) << "no menu over a subtitle";

    // 0.4 s between it and the next: the item says why it adds nothing there.
    row.addSubtitle(fixture.at(6.9));
    // The second box is centred on 552 and starts at 532, the first ends at 500: the 32 points
    // between them are 8 short of the 40 needed. The menu still comes, but with its item disabled.
    ASSERT_EQ(row.segments().size(), 2u);
    const std::unique_ptr<QMenu> narrow = row.menuForEvent(fixture.at(6.45));
    ASSERT_TRUE(narrow);
    EXPECT_FALSE(narrow->actions()[0]->isEnabled());
    EXPECT_EQ(narrow->actions()[0]->toolTip(), QStringLiteral("Needs 0.5 s of free room here"));
    EXPECT_TRUE(row.menuForEvent(fixture.at(8))->actions()[0]->isEnabled());
}

TEST(SubtitlesRow, SubtitlesMayOverlapAndDeletingOneKeepsTheOthersInTheirOrder)
{
    SubtitlesRow fixture;
    SubtitlesTrackView& row = fixture.row;
    for (double seconds : {6.0, 2.0, 9.0}) row.addSubtitle(fixture.at(seconds));
    EXPECT_EQ(fixture.storedStarts(), (std::vector<double>{5.75, 1.75, 8.75})) << "in the order they were added";

    // The first one (460 to 500) over the second (140 to 180), then to the row's start and end;
    // held above its gear.
    dragRow(row, {480, 180}, 8);
    // The drag goes 300 points left, from 460 to 160, which is 2 s. It ends over the box at 140 to
    // 180, since a drag here does not stop at other subtitles.
    EXPECT_EQ(fixture.storedStarts(), (std::vector<double>{2, 1.75, 8.75}));
    // The boxes now span 160 to 200 and 140 to 180. A press at 190 hits the first alone, so the
    // test does not depend on which lies on top.
    dragRow(row, {190, -500}, 8);
    EXPECT_EQ(fixture.stored()[0].startTime, RationalTime(0, 600));
    dragRow(row, {20, 2000}, 8);
    // The row's end stops the box at 960 - 40 = 920 points, which is 11.5 s or 6900 units.
    EXPECT_EQ(fixture.stored()[0].startTime, RationalTime(6900, 600));

    Writes writes(fixture.settings, &SettingsObject::subtitlesChanged);
    row.select(*row.segments()[1]);
    row.removeSelectedSegments();
    EXPECT_EQ(writes.count, 1);
    // The moved subtitle stays first although it now starts last: neither the drags nor the
    // removal sort the list.
    EXPECT_EQ(fixture.storedStarts(), (std::vector<double>{11.5, 8.75}));
}

TEST(SubtitlesRow, EndingAnEditWritesAChangedTextOnce)
{
    SubtitlesRow fixture;
    fixture.row.addSubtitle(fixture.at(6));
    auto& segment = dynamic_cast<SubtitleSegmentView&>(*fixture.row.segments().at(0));
    EXPECT_TRUE(segment.hasSettingsButton());
    Writes writes(fixture.settings, &SettingsObject::subtitlesChanged);

    const std::unique_ptr<SubtitleSettingsView> editor(segment.makeSettingsView());
    EXPECT_EQ(editor->textView()->toPlainText(), QStringLiteral("<Text>"));
    editor->textDidEndEditing();
    EXPECT_EQ(writes.count, 0) << "unchanged";

    editor->textView()->setPlainText(QStringLiteral("Hello"));
    editor->textDidEndEditing();
    EXPECT_EQ(writes.count, 1);
    EXPECT_EQ(segment.title(), QStringLiteral("Hello"));
    EXPECT_EQ(fixture.stored().at(0).text, QStringLiteral("Hello"));
    // The text is compared with what was stored last, so ending again after a write adds no second
    // one.
    editor->textDidEndEditing();
    EXPECT_EQ(writes.count, 1);
}

// The editor in the popover of a subtitle, whose end of editing is counted.
SubtitleSettingsView* openEditor(SubtitleSegmentView& segment, int& ends)
{
    WFPopover* popover = segment.showSettings();
    auto* editor = popover ? popover->findChild<SubtitleSettingsView*>() : nullptr;
    if (!editor) return nullptr;
    // The segment's own callback is copied into the new one before being replaced, and still runs
    // after the count; without it nothing could be stored and the checks on writes would prove
    // nothing. ends is held by reference and must outlive the editor.
    editor->onSettingsUpdate = [&ends, store = editor->onSettingsUpdate](SubtitleSettingsView& view) {
        ++ends;
        store(view);
    };
    // An unsaved change: if the end of editing stored it, the write count would be one higher.
    editor->textView()->setPlainText(QStringLiteral("Late"));
    return editor;
}

TEST(SubtitlesRow, AnOpenEditorClosesWithItsSubtitleAndStoresNothing)
{
    SubtitlesRow fixture;
    fixture.row.addSubtitle(fixture.at(6));
    auto& segment = dynamic_cast<SubtitleSegmentView&>(*fixture.row.segments().at(0));
    int ends = 0;
    const QPointer<SubtitleSettingsView> editor = openEditor(segment, ends);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->isVisible());
    Writes writes(fixture.settings, &SettingsObject::subtitlesChanged);

    fixture.row.select(segment);
    fixture.row.removeSelectedSegments();
    EXPECT_FALSE(editor->isVisible()) << "the popover closed with its subtitle";
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(writes.count, 1) << "the removal alone";
    EXPECT_TRUE(fixture.stored().empty());
    // Qt holds back deletions asked for with deleteLater; this delivers them now. The QPointer
    // then turns null, and the editor's destruction must not report a second end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(editor);
    EXPECT_EQ(ends, 1);

    // The row itself goes with a popover open: the editor ends while its subtitle is whole.
    ends = 0;
    {
        SubtitlesRow closing;
        closing.row.addSubtitle(closing.at(6));
        ASSERT_TRUE(openEditor(dynamic_cast<SubtitleSegmentView&>(*closing.row.segments().at(0)), ends));
    }
    EXPECT_EQ(ends, 1);
}

// A long list is shown over several turns of the event loop; an edit in the meantime keeps the
// subtitles still waiting for their segments, in their places, and a reload starts afresh.
TEST(SubtitlesRow, ALongListLoadsInTurnsAndAnEditMeanwhileLosesNoSubtitle)
{
    SubtitlesRow fixture;
    SubtitlesTrackView& row = fixture.row;
    constexpr int count = 6000;
    auto object = std::make_shared<SubtitlesObject>();
    // Starts lie one unit apart and the text is the index, so a segment can be found by its title.
    // The last ends at 5999 + 300 = 6299 units, under 10.5 s, which leaves 11 s free for the add
    // below.
    for (int index = 0; index < count; ++index)
        object->subtitles.subtitles.push_back(
            {RationalTime(index, 600), RationalTime(300, 600), QString::number(index)});
    fixture.settings.setSubtitles(object);
    std::vector<Subtitle> expected = object->subtitles.subtitles;
    Writes writes(fixture.settings, &SettingsObject::subtitlesChanged);

    row.reloadSegments();
    // If the list loaded in one turn, the edits below would not meet subtitles still waiting, so
    // the test stops here.
    ASSERT_TRUE(row.isLoadingSegments());
    ASSERT_LT(row.segments().size(), std::size_t(count));
    EXPECT_EQ(writes.count, 0);
    // The first subtitle removed and one added while most of the list waits: the new one goes last.
    row.select(*row.segments()[0]);
    row.removeSelectedSegments();
    row.addSubtitle(fixture.at(11));
    ASSERT_EQ(writes.count, 2);
    expected.erase(expected.begin());
    expected.push_back({RationalTime(6450, 600), RationalTime(300, 600), QStringLiteral("<Text>")});
    EXPECT_EQ(fixture.stored(), expected);

    while (row.isLoadingSegments()) QApplication::processEvents();
    EXPECT_EQ(row.segments().size(), std::size_t(count));
    EXPECT_EQ(writes.count, 2) << "segments made are no change";
    // Every subtitle has its place: the last stored one removed takes only its own.
    const auto last = std::ranges::find(row.segments(), QString::number(count - 1), &MovieTrackSegmentView::title);
    ASSERT_NE(last, row.segments().end());
    row.select(**last);
    row.removeSelectedSegments();
    // The added text stands last, so the subtitle titled 5999 is the one before it.
    expected.erase(expected.end() - 2);
    EXPECT_EQ(fixture.stored(), expected);

    // A reload while loading starts again from the stored list.
    row.reloadSegments();
    ASSERT_TRUE(row.isLoadingSegments());
    row.reloadSegments();
    while (row.isLoadingSegments()) QApplication::processEvents();
    // A first load that went on beside the second would leave more segments than the 5999
    // subtitles now stored.
    EXPECT_EQ(row.segments().size(), expected.size());
    EXPECT_EQ(writes.count, 3);
    EXPECT_EQ(fixture.stored(), expected);
}

} // namespace
} // namespace corvane
