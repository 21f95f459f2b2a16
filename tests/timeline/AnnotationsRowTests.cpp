/*
 * Tests a timeline row that shows annotations as segments: how a reload matches segments to the
 * settings' list, how drags write times back, and how a click reports an annotation and raises its
 * segment. The fixture puts annotations into the settings and reloads the row; the tests then
 * drive it with simulated clicks and drags and read back geometry, annotation times, delegate
 * calls and the settings' update count. In the row one second is 80 pixels wide, so pixel
 * positions and times convert directly.
 */
#include "Corvane/timeline/AnnotationValues.h"
#include "Corvane/timeline/AnnotationsTrackView.h"
#include "tests/timeline/SegmentRows.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::clickRow;
using testing::dragRow;
using testing::Writes;

// Hosts the row at a height of 40; the segments are expected to be 36 high, which leaves 2 pixels
// above and below.
struct AnnotationsRow : testing::StandaloneRow<AnnotationsTrackView> {
    AnnotationsRow() : StandaloneRow(40) {}

    // Times are made at a timescale of 600, while the expectations often use whole seconds, such
    // as RationalTime(2, 1), so they rely on equality across timescales.
    static std::shared_ptr<AnnotationSettings> annotation(double start, double duration)
    {
        auto made = std::make_shared<AnnotationSettings>(QStringLiteral("rectangle"), std::vector<double>{0, 0, 10, 10},
                                                         QMap<QString, QString>());
        made->startTime = RationalTime::fromSeconds(start, 600);
        made->duration = RationalTime::fromSeconds(duration, 600);
        return made;
    }

    // The list must be in the settings before the reload, which builds the segments from it.
    void show(const AnnotationSettingsList& annotations)
    {
        settings.setAnnotations(annotations);
        row.reloadSegments();
    }

    // The segment must not be null and must carry AnnotationValues, since the cast's result is
    // used unchecked; topAt handles the empty spot itself.
    std::shared_ptr<AnnotationSettings> annotationOf(const MovieTrackSegmentView* segment) const
    {
        return std::dynamic_pointer_cast<AnnotationValues>(segment->segmentValues())->annotation;
    }
    // The annotation whose segment is on top at `seconds`.
    std::shared_ptr<AnnotationSettings> topAt(double seconds) const
    {
        const MovieTrackSegmentView* segment = row.segment(at(seconds));
        return segment ? annotationOf(segment) : nullptr;
    }
};

// Segments are compared by pointer, so a reload that rebuilt them all would fail even if it looked
// the same on screen.
TEST(AnnotationsRow, AReloadFollowsTheListAndKeepsTheSegmentsOfTheAnnotationsThatStay)
{
    AnnotationsRow fixture;
    AnnotationsTrackView& row = fixture.row;
    const auto a = AnnotationsRow::annotation(1, 1);
    const auto b = AnnotationsRow::annotation(3, 2);
    const auto c = AnnotationsRow::annotation(6, 1);
    Writes updates(fixture.settings, &SettingsObject::updateCountChanged);
    fixture.show({a, b, c});
    const std::vector<MovieTrackSegmentView*> shown = row.segments();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(fixture.annotationOf(shown[1]), b);
    // Starting at 3 s and lasting 2 s gives a left edge of 3 * 80 = 240 and a width of 2 * 80 =
    // 160.
    EXPECT_EQ(shown[1]->geometry(), QRect(240, 2, 160, 36));
    EXPECT_EQ(shown[1]->title(), QString());
    // The baseline for the count at the end, taken after the first show so that only the two later
    // ones add to it.
    const int afterShowing = updates.count;

    fixture.show({a, c});
    EXPECT_EQ(row.segments(), (std::vector<MovieTrackSegmentView*>{shown[0], shown[2]}));

    // A new one goes last, whatever its place in the list; a moved one follows its annotation.
    const auto d = AnnotationsRow::annotation(8, 1);
    // Changes the shared annotation directly, so the segment moves only with the next reload, to 2
    // * 80 = 160.
    a->startTime = RationalTime(2, 1);
    fixture.show({d, a, c});
    ASSERT_EQ(row.segments().size(), 3u);
    EXPECT_EQ(row.segments()[0], shown[0]);
    EXPECT_EQ(row.segments()[1], shown[2]);
    EXPECT_EQ(fixture.annotationOf(row.segments()[2]), d);
    EXPECT_EQ(shown[0]->geometry().left(), 160);
    EXPECT_EQ(updates.count, afterShowing + 2) << "only the settings' own writes: a reload counts no change";

    // Without settings there is no list to follow, and the reload must drop the segments already
    // shown.
    row.setSettingsObject(nullptr);
    row.reloadSegments();
    EXPECT_TRUE(row.segments().empty());
}

// Two overlapping annotations: a from 1 s to 3 s (80 to 240), b from 2 s to 4 s (160 to 320).
TEST(AnnotationsRow, ADragWritesTheAnnotationsTimesAndCountsEachStepThatChangesThem)
{
    AnnotationsRow fixture;
    AnnotationsTrackView& row = fixture.row;
    const auto a = AnnotationsRow::annotation(1, 2);
    const auto b = AnnotationsRow::annotation(2, 2);
    fixture.show({a, b});
    Writes updates(fixture.settings, &SettingsObject::updateCountChanged);
    std::vector<int> counted;

    // Over b and up to the row's start; the repeated step changes nothing.
    dragRow(row, {100, 140, 140, -400}, 20, [&] { counted.push_back(updates.count); });
    // The press at 100 lands on a alone. Moving to 140 shifts it by 40 pixels, or half a second,
    // and counts 1; the repeated 140 adds nothing; -400 stops at the row's start and counts 2.
    EXPECT_EQ(counted, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(a->startTime, RationalTime(0, 600));
    EXPECT_EQ(a->duration, RationalTime(2, 1));
    EXPECT_EQ(b->startTime, RationalTime(2, 1));

    // b's right edge up to the row's end.
    dragRow(row, {315, 2000}, 20);
    EXPECT_EQ(b->startTime, RationalTime(2, 1));
    // The press at 315 is 5 pixels inside b's right edge at 320, so it resizes instead of moving.
    // The pull to 2000 stops at the row's end at 12 s, which leaves 10 s from the start at 2 s.
    EXPECT_EQ(b->duration, RationalTime(10, 1));
    EXPECT_EQ(updates.count, 3);
    row.segmentsDidChange();
    EXPECT_EQ(updates.count, 3) << "no time changed";

    // While the timeline reloads the row, nothing is written.
    row.avoidInformChanges = true;
    // The press at 20 falls on a, which now spans 0 to 160, so without the flag this drag would
    // move it.
    dragRow(row, {20, 100}, 20);
    EXPECT_EQ(a->startTime, RationalTime(0, 600));
    EXPECT_EQ(updates.count, 3);
}

// At 2.5 s both annotations overlap, so the topmost segment there shows the stacking order, while
// the clicks at 1.25 s can only hit a.
TEST(AnnotationsRow, AClickSelectsTheAnnotationOnThePreviewAndBringsItsSegmentToTheFront)
{
    AnnotationsRow fixture;
    AnnotationsTrackView& row = fixture.row;
    const auto a = AnnotationsRow::annotation(1, 2);
    const auto b = AnnotationsRow::annotation(2, 2);
    fixture.show({a, b});
    Writes updates(fixture.settings, &SettingsObject::updateCountChanged);
    // b is on top at first because it comes later in the list.
    EXPECT_EQ(fixture.topAt(2.5), b);

    clickRow(row, fixture.at(1.25));
    EXPECT_EQ(fixture.delegate.annotations, (std::vector<std::shared_ptr<AnnotationSettings>>{a}));
    EXPECT_EQ(fixture.delegate.selections, 0) << "the timeline's selection is not involved";
    EXPECT_EQ(fixture.topAt(2.5), a);
    for (const MovieTrackSegmentView* segment : row.segments()) EXPECT_FALSE(segment->isSelected());
    clickRow(row, fixture.at(1.25));
    EXPECT_EQ(fixture.delegate.annotations.size(), 2u) << "never selected, so never deselected";

    row.bringToFront(b);
    EXPECT_EQ(fixture.topAt(2.5), b);
    // This annotation has b's times but was never shown, so the row has no segment for it.
    row.bringToFront(AnnotationsRow::annotation(2, 2));
    row.bringToFront(nullptr);
    EXPECT_EQ(fixture.topAt(2.5), b) << "an annotation without a segment changes nothing";
    // Selecting and restacking are not edits, so the settings' update count must stay untouched
    // throughout.
    EXPECT_EQ(updates.count, 0);
}

} // namespace
} // namespace corvane
