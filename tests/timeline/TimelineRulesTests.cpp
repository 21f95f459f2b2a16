/*
 * Checks the timeline's arithmetic on plain values: times to positions and back, ruler ticks,
 * marker frames and shapes, drag limits, and the stored range. The marker tests follow the path of
 * a drag: draggedTime proposes a time, limitBeginMarker or limitEndMarker confines it,
 * storedStartTime and storedEndTime turn it into units of 1/600 s, and markerTimes reads a stored
 * range back. Most tests run a table of named cases through one loop, and the name printed on
 * failure tells which row broke. No state is shared between tests beyond the constants.
 */
#include "Corvane/timeline/TimelineRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

using namespace TimelineRules;

constexpr double inf = std::numeric_limits<double>::infinity();
// At 80 points a second these 12 s make a row 960 wide, the width used throughout the tables.
const RationalTime twelveSeconds(7200, 600);
// 10/600 is a sixtieth of a second, so one frame is 10 units in the limits below.
const RationalTime frame60(10, 600);

// Counts in 1/600 s unless told otherwise: at(600) is 1 s. Infinity is not made here but by
// MarkerTime::infinity().
MarkerTime at(std::int64_t value, std::int32_t scale = 600) { return {RationalTime(value, scale), false}; }
// A time not known yet, which the rules keep apart from infinity: an infinite end marker stands at
// the ruler's right end, while an indefinite one gets no frame.
MarkerTime indefinite() { return {RationalTime::indefinite(), false}; }

// ---- time and position

TEST(TimelineRulesTest, RowsPlaceTimesAtTheirShareOfTheWidth)
{
    // The position is time over duration times width: 1/12 of 960 is 80. An unknown or zero
    // duration cannot be divided by, and gives 0.
    struct Case {
        const char* name;
        RationalTime time;
        double width;
        RationalTime duration;
        double x;
    } cases[] = {
        {"start", RationalTime(0, 600), 960, twelveSeconds, 0},
        {"end", twelveSeconds, 960, twelveSeconds, 960},
        {"one second at 80 points", RationalTime(1, 1), 960, twelveSeconds, 80},
        {"unknown duration", RationalTime(1, 1), 960, RationalTime::indefinite(), 0},
        {"zero duration", RationalTime(1, 1), 960, RationalTime(0, 600), 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(xPosition(c.time, c.width, c.duration), c.x) << c.name;
}

TEST(TimelineRulesTest, TheTimeUnderAPositionIsAtTimeScale600)
{
    // The inverse of xPosition: 40 of 960 points is 1/24 of 12 s, or 300/600. Without a known
    // duration or a width the answer is time 0.
    struct Case {
        const char* name;
        double x;
        double width;
        RationalTime duration;
        RationalTime time;
    } cases[] = {
        {"the row's right end", 960, 960, twelveSeconds, RationalTime(7200, 600)},
        {"half a second", 40, 960, twelveSeconds, RationalTime(300, 600)},
        {"unknown duration", 40, 960, RationalTime::indefinite(), RationalTime(0, 600)},
        {"a row without width", 40, 0, twelveSeconds, RationalTime(0, 600)},
    };
    for (const Case& c : cases) {
        const RationalTime time = timeForX(c.x, c.width, c.duration);
        EXPECT_EQ(time, c.time) << c.name;
        // Equal times can carry different scales, so the scale needs a check of its own.
        EXPECT_EQ(time.timeScale, 600) << c.name;
    }
}

TEST(TimelineRulesTest, TheMovieSpans80PointsASecond)
{
    EXPECT_DOUBLE_EQ(contentWidth(twelveSeconds), 960);
    // The two widths answer an unknown length differently: contentWidth gives -1, which no real
    // movie can have, and trackWidth gives 0.
    EXPECT_DOUBLE_EQ(contentWidth(RationalTime::indefinite()), -1);
    EXPECT_DOUBLE_EQ(contentWidth(RationalTime(0, 600)), -1);
    EXPECT_DOUBLE_EQ(trackWidth(RationalTime::indefinite()), 0);
    EXPECT_DOUBLE_EQ(trackWidth(RationalTime(3, 2)), 120);
}

// ---- the ruler

TEST(TimelineRulesTest, OneTickEachSecondWithinTheWidth)
{
    // A tick stands half a point to the right of its second. In 250 points the seconds 0 to 3 fit;
    // in 240 the fourth tick would stand at 240.5, past the edge, and is left out. A scale that is
    // zero, negative or NaN gives no ticks at all.
    struct Case {
        const char* name;
        double pointsPerSecond;
        double width;
        std::vector<double> ticks;
    } cases[] = {
        {"250 wide", 80, 250, {0.5, 80.5, 160.5, 240.5}},
        {"exactly three seconds", 80, 240, {0.5, 80.5, 160.5}},
        {"no width", 80, 0, {}},
        {"zero scale", 0, 250, {}},
        {"negative scale", -80, 250, {}},
        {"NaN scale", std::nan(""), 250, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tickPositions(c.pointsPerSecond, c.width), c.ticks) << c.name;
}

TEST(TimelineRulesTest, MarkersStandAtTheirTimesOrStayWhereTheyAre)
{
    const QSizeF ruler(250, 20);
    // The begin marker's left edge stands at its time, the end marker's right edge does, and the
    // play marker is centred on it. So 2 s, x 160, puts the 30-wide end marker at 130, and the
    // 20-wide play marker at 0 starts at -10. No frame means the marker stays where it is.
    struct Case {
        const char* name;
        MarkerType type;
        MarkerTime time;
        std::optional<QRectF> frame;
        double pointsPerSecond = 80;
    } cases[] = {
        {"begin at 0", MarkerType::left, at(0), QRectF(0, 2, 30, 16)},
        {"begin at 1 s", MarkerType::left, at(600), QRectF(80, 2, 30, 16)},
        {"before the origin", MarkerType::left, at(-600), QRectF(0, 2, 30, 16)},
        {"end at infinity", MarkerType::right, MarkerTime::infinity(), QRectF(220, 2, 30, 16)},
        {"end at 2 s", MarkerType::right, at(1200), QRectF(130, 2, 30, 16)},
        {"play at 0 sticks out", MarkerType::center, at(0), QRectF(-10, 4, 20, 16)},
        {"indefinite", MarkerType::right, indefinite(), std::nullopt},
        {"invalid", MarkerType::left, {RationalTime::invalid(), false}, std::nullopt},
        {"too small to be normal", MarkerType::left, at(1, 1'000'000'000), std::nullopt, 1e-300},
    };
    // The last case multiplies 1e-9 s by 1e-300. The product, 1e-309, is below the smallest normal
    // double, about 2.2e-308, and is refused like an unknown time.
    for (const Case& c : cases) EXPECT_EQ(markerFrame(c.type, c.time, c.pointsPerSecond, ruler), c.frame) << c.name;
}

TEST(TimelineRulesTest, MarkerTypesReadBackFromTheirRawTextsOnly)
{
    // Writing a type out and reading it back must give the same type, or a marker saved as text
    // would change its kind.
    for (const MarkerType type : {MarkerType::left, MarkerType::right, MarkerType::center})
        EXPECT_EQ(markerType(rawValue(type)), type) << rawValue(type).toStdString();
    EXPECT_EQ(rawValue(MarkerType::center), "center");
    // The match is exact: other case, stray spaces and near words give no type, and there is no
    // fallback to one of the three.
    for (const char* text : {"", "Left", "RIGHT", "centre", " left", "left ", "middle"})
        EXPECT_EQ(markerType(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(TimelineRulesTest, MarkerShapesPointAtTheirTimes)
{
    const QRectF bounds(0, 0, 30, 16);
    const QPainterPath left = markerPath(MarkerType::left, bounds, 2);
    const QPainterPath right = markerPath(MarkerType::right, bounds, 2);
    // The path has to begin at its tip, as element 0 is what is compared. The tip reaches the edge
    // of the bounds at half height, while the other sides keep the inset of 2.
    EXPECT_EQ(left.elementAt(0), QPointF(0, 8));
    EXPECT_EQ(right.elementAt(0), QPointF(30, 8));
    // From the inset at x 2 to the tip at x 30 is 28; the height of 16 loses 2 at the top and
    // bottom.
    EXPECT_EQ(right.boundingRect(), QRectF(2, 2, 28, 12));
    const QPainterPath center = markerPath(MarkerType::center, QRectF(0, 0, 20, 16), 2);
    // The tip is at the bottom in y-up coordinates: the play marker points down at the rows.
    EXPECT_EQ(center.elementAt(0), QPointF(10, 2));
    EXPECT_EQ(center.boundingRect(), QRectF(2, 2, 16, 12));
}

// ---- drags

TEST(TimelineRulesTest, ADragProposesTheStartTimePlusTheTravel)
{
    // 40 points at 80 a second are half a second, 300 units, so 600 becomes 900 and the opposite
    // travel gives 300.
    EXPECT_EQ(draggedTime(at(600), 40, 80), at(900));
    EXPECT_EQ(draggedTime(at(600), -40, 80), at(300));
    // A scale of zero cannot turn points into time, so the marker keeps the time it started from.
    EXPECT_EQ(draggedTime(at(600), 40, 0), at(600));
    EXPECT_EQ(draggedTime(MarkerTime::infinity(), -40, 80), MarkerTime::infinity());
    EXPECT_TRUE(draggedTime(indefinite(), 40, 80).time.isIndefinite());
}

TEST(TimelineRulesTest, OneFrameIsTheItemsOrASixtiethOfASecond)
{
    EXPECT_EQ(oneFrame(std::nullopt), RationalTime(1, 60));
    EXPECT_EQ(oneFrame(RationalTime(1, 25)), RationalTime(1, 25));
    // A frame length of zero or an indefinite one would leave no usable gap between the begin and
    // end markers, so the default replaces it.
    EXPECT_EQ(oneFrame(RationalTime(0, 25)), RationalTime(1, 60));
    EXPECT_EQ(oneFrame(RationalTime::indefinite()), RationalTime(1, 60));
}

TEST(TimelineRulesTest, TheBeginMarkerStaysBetweenZeroAndAFrameBeforeTheEnd)
{
    // The upper limit is the end less one frame: 3000 - 10 = 2990. Zero wins over it: with an end
    // at 5 the limit would be -5, and the result is 0. An infinite or unknown end sets no upper
    // limit.
    struct Case {
        const char* name;
        MarkerTime proposed;
        MarkerTime end;
        MarkerTime limited;
    } cases[] = {
        {"inside", at(600), at(3000), at(600)},
        {"before the origin", at(-300), at(3000), at(0)},
        {"onto the end", at(3000), at(3000), at(2990)},
        {"past the end", at(4000), at(3000), at(2990)},
        {"end at infinity", at(40000), MarkerTime::infinity(), at(40000)},
        {"end not known", at(4000), indefinite(), at(4000)},
        {"end within a frame of 0", at(300), at(5), at(0)},
    };
    for (const Case& c : cases) EXPECT_EQ(limitBeginMarker(c.proposed, c.end, frame60), c.limited) << c.name;
}

TEST(TimelineRulesTest, TheEndMarkerStaysBetweenAFrameAfterTheBeginAndTheDuration)
{
    // The lower limit is the begin plus one frame: 600 + 10 = 610. The duration wins over it: in a
    // movie of 5 units the limit would be 10, and the result is 5. With no known duration there is
    // no upper limit, and infinity passes through.
    struct Case {
        const char* name;
        MarkerTime proposed;
        MarkerTime begin;
        std::optional<RationalTime> duration;
        MarkerTime limited;
    } cases[] = {
        {"inside", at(3000), at(600), twelveSeconds, at(3000)},
        {"onto the begin", at(600), at(600), twelveSeconds, at(610)},
        {"onto a begin at 0", at(0), at(0), twelveSeconds, at(10)},
        {"before the begin", at(100), at(600), twelveSeconds, at(610)},
        {"past the duration", at(9000), at(600), twelveSeconds, at(7200)},
        {"infinity with a duration", MarkerTime::infinity(), at(0), twelveSeconds, at(7200)},
        {"no duration", at(9000), at(600), std::nullopt, at(9000)},
        {"infinity without a duration", MarkerTime::infinity(), at(0), std::nullopt, MarkerTime::infinity()},
        {"unknown duration", at(9000), at(600), RationalTime::indefinite(), at(9000)},
        {"a movie shorter than a frame", at(0), at(0), RationalTime(5, 600), at(5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(limitEndMarker(c.proposed, c.begin, c.duration, frame60), c.limited) << c.name;
    EXPECT_TRUE(limitEndMarker(indefinite(), at(0), twelveSeconds, frame60).time.isIndefinite());
}

// ---- writes

TEST(TimelineRulesTest, ReleasedMarkersWriteUnitsOf600RoundingHalvesAway)
{
    // 1201/1200 s is 600.5 units and becomes 601; 1199/1200 s is 599.5 and becomes 600. A time
    // that is not a finite number gives no value to store.
    struct Case {
        const char* name;
        MarkerTime time;
        std::optional<std::int64_t> stored;
    } cases[] = {
        {"1201/1200 s", at(1201, 1200), 601},
        {"1199/1200 s", at(1199, 1200), 600},
        {"whole units", at(900), 900},
        {"infinity", MarkerTime::infinity(), std::nullopt},
        {"indefinite", indefinite(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(storedStartTime(c.time), c.stored) << c.name;
}

TEST(TimelineRulesTest, AnEndAtTheDurationIsStoredAsZero)
{
    // Zero stands for "to the end", so an end that is not the duration must not become 0: 1/10000
    // s is 0.06 units and would round there, but is kept at 1. Without a known duration the two
    // cannot be told apart, and no value is given.
    struct Case {
        const char* name;
        MarkerTime end;
        std::optional<RationalTime> duration;
        std::optional<std::int64_t> stored;
    } cases[] = {
        {"at the duration", at(7200), twelveSeconds, 0},
        {"at the duration in another scale", at(12, 1), twelveSeconds, 0},
        {"one frame earlier", at(7190), twelveSeconds, 7190},
        {"half a unit", at(1, 1200), twelveSeconds, 1},
        {"a tiny end keeps one unit", at(1, 10000), twelveSeconds, 1},
        {"no player", at(7200), std::nullopt, std::nullopt},
        {"unknown duration", at(7200), RationalTime::indefinite(), std::nullopt},
        {"infinity", MarkerTime::infinity(), twelveSeconds, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(storedEndTime(c.end, c.duration), c.stored) << c.name;
}

TEST(TimelineRulesTest, MarkersShowTheStoredRange)
{
    // Half a second, different from 0, so the table shows whether the play marker took this time
    // or fell back to the start.
    const RationalTime played(300, 600);
    // A stored end of 0 reads back as the duration, here 7200. A reversed range is swapped, ends
    // outside the movie are drawn at its edges, and a range wholly past the end shows the whole
    // movie. Without a player the given duration is ignored and the end is infinity.
    struct Case {
        const char* name;
        std::optional<StoredRange> range;
        bool hasPlayer;
        RationalTime duration;
        MarkerTime begin, end, play;
    } cases[] = {
        {"no settings", std::nullopt, true, twelveSeconds, at(0), MarkerTime::infinity(), at(0)},
        {"a stored range", StoredRange{600, 3000}, true, twelveSeconds, at(600), at(3000), {played, false}},
        {"to the end", StoredRange{600, 0}, true, twelveSeconds, at(600), at(7200), {played, false}},
        {"to the end, not known yet", StoredRange{0, 0}, true, RationalTime::indefinite(), at(0), indefinite(),
         {played, false}},
        {"to the end without a player", StoredRange{0, 0}, false, twelveSeconds, at(0), MarkerTime::infinity(), at(0)},
        // A range the movie cannot show as stored is drawn where the movie shows.
        {"reversed", StoredRange{3000, 600}, true, twelveSeconds, at(600), at(3000), {played, false}},
        {"past the end", StoredRange{600, 9000}, true, twelveSeconds, at(600), at(7200), {played, false}},
        {"wholly past the end", StoredRange{8000, 9000}, true, twelveSeconds, at(0), at(7200), {played, false}},
        {"before the start", StoredRange{-600, 3000}, true, twelveSeconds, at(0), at(3000), {played, false}},
    };
    for (const Case& c : cases) {
        const MarkerTimes times = markerTimes(c.range, c.hasPlayer, c.duration, played);
        EXPECT_EQ(times.begin, c.begin) << c.name;
        EXPECT_EQ(times.end, c.end) << c.name;
        EXPECT_EQ(times.play, c.play) << c.name;
    }
}

} // namespace
} // namespace corvane
