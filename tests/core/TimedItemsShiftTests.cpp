#include "CorvaneCore/model/movie/TimedItemsShift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

// Every kind of timed item of a look moves by a trim's start through the one shift, on the clock
// its start was stored on; its length stays.
TEST(TimedItemsShiftTest, EveryTimedItemMovesByTheTrimsStart)
{
    const RationalTime trim = trimTime({1001, 1000}); // 1.001 s: 601/600 s, as the editor holds it
    ASSERT_EQ(trim, RationalTime(601, 600));

    MovieAttributes movie;
    EffectAttributes zoom;
    zoom.startTime = {-6, 7};
    zoom.duration = {1, 7};
    EffectAttributes bubbleZoom = zoom;
    bubbleZoom.startTime = {25, 1000};
    movie.effects = {zoom};
    movie.videoCommentAttributes.effects = {bubbleZoom};
    movie.subtitlesAttributes.subtitles = {{"hi", {3, 10}, {1, 10}, {}}};
    SnapshotAttributes snapshot;
    AnnotationAttributes label;
    label.start = {-2, 3};
    label.duration = {1, 3};
    snapshot.annotationsAttributes.annotations = {label};
    const MovieAttributes before = movie;

    shiftTimedItems(&movie, &snapshot, trim);
    const struct {
        const char* item;
        MediaTime start;
        RationalTime expected;
    } cases[] = {
        {"an effect", movie.effects[0].startTime, RationalTime(-6, 7) + trim},
        {"a bubble's effect", movie.videoCommentAttributes.effects[0].startTime, RationalTime(25, 1000) + trim},
        {"a subtitle", movie.subtitlesAttributes.subtitles[0].startTime, RationalTime(3, 10) + trim},
        {"an annotation", snapshot.annotationsAttributes.annotations[0].start, RationalTime(-2, 3) + trim},
    };
    for (const auto& c : cases) EXPECT_EQ(c.start.cmTime(), c.expected) << c.item;
    EXPECT_EQ(movie.effects[0].duration, zoom.duration) << "the length stays";
    EXPECT_EQ(movie.startTime, before.startTime) << "the trim stays";
    EXPECT_EQ(before.effects[0].startTime, zoom.startTime) << "a copy's list is its own";

    shiftTimedItems(&movie, &snapshot, RationalTime(-601, 600));
    EXPECT_EQ(movie.effects[0].startTime.cmTime(), RationalTime(-6, 7)) << "and back";
}

// What a shift leaves: no offset moves nothing (a stored fraction stays), and a start without a
// number, or one the sum has none for, stays as it was. The trim's start without a count is 0.
TEST(TimedItemsShiftTest, AStartWithoutANumberOrNoOffsetStays)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(shiftedStart(MediaTime{1.5, 1}, RationalTime(0, 600)), (MediaTime{1.5, 1}));
    EXPECT_EQ(shiftedStart(MediaTime{1.5, 1}, RationalTime::invalid()), (MediaTime{1.5, 1}));
    EXPECT_TRUE(std::isnan(shiftedStart(MediaTime{nan, 600}, RationalTime(600, 600)).value));
    const RationalTime last(std::numeric_limits<std::int64_t>::max(), 600);
    EXPECT_EQ(shiftedStart(last, RationalTime(1, 600)), last);
    EXPECT_EQ(shiftedStart(RationalTime::indefinite(), RationalTime(1, 600)), RationalTime::indefinite());
    EXPECT_EQ(trimTime({nan, 600}), RationalTime(0, 600));
    EXPECT_EQ(trimTime({1201, 1200}), RationalTime(601, 600)) << "halves away from zero";
    EXPECT_EQ(trimTime({-1201, 1200}), RationalTime(-601, 600));
}

} // namespace
} // namespace corvane
