/*
 * Checks the editing of composition tracks and the mapping from composition time back to a time in
 * a source file. A track is a run of segments, each either a source range or a gap, placed end to
 * end from zero. Inserting and removing shift whatever comes later, and a refused edit leaves the
 * track as it was. Most edit tests start from one four-second track and compare its segments as
 * text. The later tests cover the composition as a whole: track ids, duration, edits that reach
 * all tracks, and copies that stay unchanged.
 */
#include "platform/media/MediaComposition.h"
#include "tests/platform/MovieTimes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace corvane {
namespace {

using testing::at;
using testing::span;

// Ten seconds from zero.
CompositionSource source(const char* name)
{
    // The name serves as the asset path, which is what describe prints. Two calls with the same
    // name give matching sources, so adjoining pieces of them can merge into one segment.
    return {name, 1, span(0, 10)};
}

// The %g format drops trailing zeros and keeps six significant digits, so 4 s prints as "4" and a
// quarter second as "0.25". Differences smaller than that do not show in the tables.
std::string seconds(const RationalTime& time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", time.seconds());
    return text;
}

// A track as "name from-to @ from-to" per segment ("- @ from-to" when empty), so that a table
// can say what a track holds after an edit.
std::string describe(const CompositionTrack& track)
{
    std::string text;
    // Both ranges are printed as start and end, not start and duration. Two seconds of b placed at
    // second 1 therefore read "b 0-2 @1-3", and neighbouring segments can be checked for gaps by
    // eye.
    for (const CompositionTrackSegment& segment : track.segments()) {
        if (!text.empty()) text += "; ";
        if (segment.isEmpty()) text += "-";
        else
            text += segment.source->assetPath.string() + " " + seconds(segment.sourceRange.start) + "-" +
                    seconds(segment.sourceRange.end());
        text += " @" + seconds(segment.targetRange.start) + "-" + seconds(segment.targetRange.end());
    }
    return text;
}

// Four seconds of "a" from composition time zero.
CompositionTrack trackOfFourSeconds()
{
    CompositionTrack track(1, MediaType::video);
    // EXPECT is used because the ASSERT macros return without a value and so cannot be used in a
    // function that returns a track.
    EXPECT_TRUE(track.insertTimeRange(span(0, 4), source("a"), at(0)));
    return track;
}

using Edit = std::function<std::expected<void, CompositionError>(CompositionTrack&)>;

// An insertion splits the segment it falls in. With b's two seconds put at 1, a's first second
// stays, b takes 1 to 3, and the rest of a, source 1 to 4, moves to 3 to 6. Segments that continue
// the same source in both time lines become one again, which is why undoing an insertion gives
// back a single segment and not two halves.
TEST(CompositionTrackEdits, InsertAndRemoveMoveLaterSegments)
{
    const struct {
        const char* name;
        std::vector<Edit> edits;
        const char* expected;
    } cases[] = {
        {"insert inside splits the segment",
         {[](CompositionTrack& t) { return t.insertTimeRange(span(0, 2), source("b"), at(1)); }},
         "a 0-1 @0-1; b 0-2 @1-3; a 1-4 @3-6"},
        {"insert at zero moves everything",
         {[](CompositionTrack& t) { return t.insertTimeRange(span(0, 2), source("b"), at(0)); }},
         "b 0-2 @0-2; a 0-4 @2-6"},
        {"insert at the end appends",
         {[](CompositionTrack& t) { return t.insertTimeRange(span(0, 2), source("b"), at(4)); }},
         "a 0-4 @0-4; b 0-2 @4-6"},
        {"insert past the end fills the gap",
         {[](CompositionTrack& t) { return t.insertTimeRange(span(0, 2), source("b"), at(6)); }},
         "a 0-4 @0-4; - @4-6; b 0-2 @6-8"},
        {"insert the continuation of a source merges",
         {[](CompositionTrack& t) { return t.insertTimeRange(span(4, 2), source("a"), at(4)); }},
         "a 0-6 @0-6"},
        {"insert a quarter second into a half",
         {[](CompositionTrack& t) { return t.insertTimeRange(span(1.25, 0.25), source("b"), at(0.5)); }},
         "a 0-0.5 @0-0.5; b 1.25-1.5 @0.5-0.75; a 0.5-4 @0.75-4.25"},
        {"an empty source range changes nothing",
         {[](CompositionTrack& t) { return t.insertTimeRange(span(1, 0), source("b"), at(1)); }},
         "a 0-4 @0-4"},
        {"insert empty opens a gap",
         {[](CompositionTrack& t) { return t.insertEmptyTimeRange(span(1, 2)); }},
         "a 0-1 @0-1; - @1-3; a 1-4 @3-6"},
        {"insert empty at the end extends the track",
         {[](CompositionTrack& t) { return t.insertEmptyTimeRange(span(4, 1)); }},
         "a 0-4 @0-4; - @4-5"},
        {"remove closes the gap",
         {[](CompositionTrack& t) { return t.removeTimeRange(span(1, 2)); }},
         "a 0-1 @0-1; a 3-4 @1-2"},
        {"remove past the end cuts to the end",
         {[](CompositionTrack& t) { return t.removeTimeRange(span(3, 5)); }},
         "a 0-3 @0-3"},
        {"remove after the end changes nothing",
         {[](CompositionTrack& t) { return t.removeTimeRange(span(5, 1)); }},
         "a 0-4 @0-4"},
        {"remove everything leaves no segment",
         {[](CompositionTrack& t) { return t.removeTimeRange(span(0, 4)); }},
         ""},
        {"removing what was inserted restores the track",
         {[](CompositionTrack& t) { return t.insertTimeRange(span(0, 2), source("b"), at(1)); },
          [](CompositionTrack& t) { return t.removeTimeRange(span(1, 2)); }},
         "a 0-4 @0-4"},
        {"removing an opened gap restores the track",
         {[](CompositionTrack& t) { return t.insertEmptyTimeRange(span(2, 3)); },
          [](CompositionTrack& t) { return t.removeTimeRange(span(2, 3)); }},
         "a 0-4 @0-4"},
        {"remove across segments",
         {[](CompositionTrack& t) { return t.insertTimeRange(span(0, 2), source("b"), at(1)); },
          [](CompositionTrack& t) { return t.removeTimeRange(span(0.5, 1)); }},
         "a 0-0.5 @0-0.5; b 0.5-2 @0.5-2; a 1-4 @2-5"},
    };
    // Each case starts from a fresh track, and its edits run in order on that one track. In the
    // last case b first occupies 1 to 3, then removing 0.5 to 1.5 takes half a second from a and
    // half from b. What is left of b starts at its second 0.5, and the rest of a moves from 3 to
    // 2.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CompositionTrack track = trackOfFourSeconds();
        for (const Edit& edit : testCase.edits) ASSERT_TRUE(edit(track));
        EXPECT_EQ(describe(track), testCase.expected);
    }
}

TEST(CompositionTrackEdits, RefusedEditsChangeNothing)
{
    // Ten ticks remain below the 64-bit limit at 600 ticks a second. Adding one second needs 600
    // more, so the end of the inserted range cannot be represented and the edit must be refused.
    const RationalTime latest{std::numeric_limits<std::int64_t>::max() - 10, 600};
    const struct {
        const char* name;
        Edit edit;
        CompositionError error;
    } cases[] = {
        {"source range past the source's end",
         [](CompositionTrack& t) { return t.insertTimeRange(span(8, 3), source("b"), at(0)); },
         CompositionError::outsideSourceRange},
        {"source range before the source's start",
         [](CompositionTrack& t) { return t.insertTimeRange(span(-1, 2), source("b"), at(0)); },
         CompositionError::outsideSourceRange},
        {"negative source duration",
         [](CompositionTrack& t) { return t.insertTimeRange(span(2, -1), source("b"), at(0)); },
         CompositionError::invalidTimeRange},
        {"invalid source range",
         [](CompositionTrack& t) { return t.insertTimeRange(TimeRange::invalid(), source("b"), at(0)); },
         CompositionError::invalidTimeRange},
        {"insertion before zero",
         [](CompositionTrack& t) { return t.insertTimeRange(span(0, 1), source("b"), at(-1)); },
         CompositionError::invalidInsertionTime},
        {"indefinite insertion time",
         [](CompositionTrack& t) { return t.insertTimeRange(span(0, 1), source("b"), RationalTime::indefinite()); },
         CompositionError::invalidInsertionTime},
        {"an end beyond 64 bits",
         [latest](CompositionTrack& t) { return t.insertTimeRange(span(0, 1), source("b"), latest); },
         CompositionError::invalidTimeRange},
        {"negative empty range",
         [](CompositionTrack& t) { return t.insertEmptyTimeRange(span(1, -1)); },
         CompositionError::invalidTimeRange},
        {"empty range before zero",
         [](CompositionTrack& t) { return t.insertEmptyTimeRange(span(-1, 2)); },
         CompositionError::invalidTimeRange},
        {"removal of an invalid range",
         [](CompositionTrack& t) { return t.removeTimeRange(TimeRange::invalid()); },
         CompositionError::invalidTimeRange},
        {"removal before zero",
         [](CompositionTrack& t) { return t.removeTimeRange(span(-1, 2)); },
         CompositionError::invalidTimeRange},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CompositionTrack track = trackOfFourSeconds();
        // The error alone is not enough: the track is described again afterwards, since a refusal
        // must come before any segment has been split or moved.
        const auto result = testCase.edit(track);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), testCase.error);
        EXPECT_EQ(describe(track), "a 0-4 @0-4");
    }
}

TEST(CompositionTrackEdits, SourceOfUnknownLengthTakesAnyRange)
{
    CompositionTrack track(2, MediaType::audio);
    // An invalid time range stands for a length that is not known, so the bounds check is skipped
    // and second 100 is accepted. The inserted range itself must still be valid, as the refused
    // edits above show.
    const CompositionSource unknown{"c", 2, TimeRange::invalid()};
    ASSERT_TRUE(track.insertTimeRange(span(100, 1), unknown, at(0)));
    EXPECT_EQ(describe(track), "c 100-101 @0-1");
}

// A track whose media starts after zero (an edit list, or priming) gives ranges from its own start.
TEST(CompositionTrackEdits, SourceRangesLieWithinTheSourcesTimes)
{
    // The source's times run from 0.5 to 10.5. A range of 8.5 s from second 2 ends exactly at 10.5
    // and is accepted, 10 s from second 1 would end at 11, and a range from 0 starts too early.
    const CompositionSource late{"late", 1, span(0.5, 10)};
    const struct {
        TimeRange range;
        bool accepted;
    } cases[] = {
        {span(0.5, 10), true}, {span(2, 8.5), true}, {span(0, 1), false}, {span(1, 10), false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(seconds(testCase.range.start) + "+" + seconds(testCase.range.duration));
        CompositionTrack track(1, MediaType::video);
        const auto result = track.insertTimeRange(testCase.range, late, at(0));
        EXPECT_EQ(result.has_value(), testCase.accepted);
        // The error may be read only when the edit was refused, because calling error() on a
        // std::expected that holds a value is undefined.
        if (!testCase.accepted) {
            EXPECT_EQ(result.error(), CompositionError::outsideSourceRange);
        }
    }
}

// a plays 0-1, a gap follows until 3, then b from its second 2 until composition time 5.
TEST(CompositionTrackLookup, StartIsInsideAndEndOutside)
{
    CompositionTrack track(1, MediaType::video);
    ASSERT_TRUE(track.insertTimeRange(span(0, 1), source("a"), at(0)));
    // Inserting at 3 while the track ends at 1 creates the gap from 1 to 3 by itself.
    ASSERT_TRUE(track.insertTimeRange(span(2, 2), source("b"), at(3)));
    ASSERT_EQ(describe(track), "a 0-1 @0-1; - @1-3; b 2-4 @3-5");

    // A source time is the composition time minus the segment's start there, plus its start in the
    // source: 4.5 - 3 + 2 = 3.5. Segments are half-open, so second 1 already belongs to the gap
    // and second 5 to nothing. Times before zero and times that are not numeric also find nothing.
    const struct {
        RationalTime time;
        const char* source; // nullptr: nothing to read
        double sourceSeconds;
    } cases[] = {
        {at(0), "a", 0},      {at(0.5), "a", 0.5}, {at(1), nullptr, 0},  {at(2.5), nullptr, 0},
        {at(3), "b", 2},      {at(4.5), "b", 3.5}, {at(5), nullptr, 0},  {at(-1), nullptr, 0},
        {RationalTime::indefinite(), nullptr, 0},  {RationalTime::invalid(), nullptr, 0},
        // Another time scale: 9/2 s is 4.5 s.
        {{9, 2}, "b", 3.5},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(seconds(testCase.time));
        const auto position = track.sourcePosition(testCase.time);
        if (!testCase.source) {
            EXPECT_FALSE(position);
            continue;
        }
        ASSERT_TRUE(position);
        EXPECT_EQ(position->source.assetPath, testCase.source);
        EXPECT_EQ(position->time, at(testCase.sourceSeconds));
    }
    // Looking up the segment does return the gap, marked empty, whereas sourcePosition reports
    // nothing for the same kind of time.
    EXPECT_TRUE(track.segment(at(2))->isEmpty());
}

TEST(MediaCompositionTracks, IdsArePreferredOrTheSmallestFree)
{
    MediaComposition composition;
    ASSERT_TRUE(composition.addTrack(MediaType::video, 1));
    ASSERT_TRUE(composition.addTrack(MediaType::audio, 2));
    ASSERT_TRUE(composition.addTrack(MediaType::video, 4));
    // Ids are shared between video and audio. With 1, 2 and 4 taken, the smallest free one is 3,
    // although the highest so far is 4.
    const auto next = composition.addTrack(MediaType::audio);
    ASSERT_TRUE(next);
    EXPECT_EQ((*next)->trackId(), 3);

    EXPECT_EQ(composition.addTrack(MediaType::video, 1).error(), CompositionError::trackIdInUse);
    EXPECT_EQ(composition.addTrack(MediaType::video, -1).error(), CompositionError::negativeTrackId);
    // The two refused calls added nothing, so the count is still the four tracks from before.
    EXPECT_EQ(composition.tracks().size(), 4u);

    const auto audio = composition.tracks(MediaType::audio);
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_EQ(audio[0]->trackId(), 2);
    EXPECT_EQ(audio[1]->trackId(), 3);

    EXPECT_TRUE(composition.removeTrack(1));
    // Removing an id that is no longer there returns false and is not an error.
    EXPECT_FALSE(composition.removeTrack(1));
    EXPECT_EQ(composition.track(1), nullptr);
    // A removed id can be given again.
    ASSERT_TRUE(composition.addTrack(MediaType::video, 1));
    EXPECT_EQ(composition.track(1)->mediaType(), MediaType::video);
}

// The recording cut to seconds 2 to 5: every track takes the same range at zero, so composition
// time zero reads second 2 of the files.
TEST(MediaCompositionTracks, TrimmedRecordingStartsAtItsTrimStart)
{
    MediaComposition composition;
    // The source track id is the same as the composition's here, so the check of trackId below
    // shows that each track reads its own part of the file.
    for (const auto& [id, type] : {std::pair{1, MediaType::video}, std::pair{2, MediaType::audio}}) {
        auto track = composition.addTrack(type, id);
        ASSERT_TRUE(track);
        ASSERT_TRUE((*track)->insertTimeRange(span(2, 3), CompositionSource{"main.mov", id, span(0, 10)}, at(0)));
    }
    EXPECT_EQ(composition.duration(), at(3));
    EXPECT_EQ(composition.sourcePosition(1, at(0))->time, at(2));
    // Composition second 2.5 lies 2.5 s into a range that starts at source second 2, hence 4.5.
    EXPECT_EQ(composition.sourcePosition(2, at(2.5))->time, at(4.5));
    EXPECT_EQ(composition.sourcePosition(2, at(2.5))->source.trackId, 2);
    // The end at 3 is outside, as in a single track, and an id without a track gives no position
    // either.
    EXPECT_FALSE(composition.sourcePosition(1, at(3)));
    EXPECT_FALSE(composition.sourcePosition(4, at(0)));
}

TEST(MediaCompositionTracks, DurationIsTheLongestTrack)
{
    MediaComposition composition;
    // A composition without tracks has a duration of zero, not an invalid time.
    EXPECT_EQ(composition.duration(), RationalTime::zero());
    ASSERT_TRUE((*composition.addTrack(MediaType::video, 1))->insertTimeRange(span(0, 4), source("a"), at(0)));
    ASSERT_TRUE((*composition.addTrack(MediaType::audio, 3))->insertTimeRange(span(0, 6), source("c"), at(0)));
    ASSERT_TRUE(composition.addTrack(MediaType::video, 4)); // no segments yet
    // The tracks last 4, 6 and 0 seconds, and the composition takes the longest.
    EXPECT_EQ(composition.duration(), at(6));
}

TEST(MediaCompositionTracks, EditsOfTheCompositionReachEveryTrack)
{
    MediaComposition composition;
    ASSERT_TRUE((*composition.addTrack(MediaType::video, 1))->insertTimeRange(span(0, 4), source("a"), at(0)));
    ASSERT_TRUE((*composition.addTrack(MediaType::audio, 3))->insertTimeRange(span(0, 1), source("c"), at(0)));

    // The gap splits track 1 at second 2. Track 3 ended at 1, before the gap begins, so it gets no
    // empty segment at its end and does not grow.
    ASSERT_TRUE(composition.insertEmptyTimeRange(span(2, 1)));
    EXPECT_EQ(describe(*composition.track(1)), "a 0-2 @0-2; - @2-3; a 2-4 @3-5");
    EXPECT_EQ(describe(*composition.track(3)), "c 0-1 @0-1"); // had ended already

    ASSERT_TRUE(composition.removeTimeRange(span(0.5, 1)));
    // Removing 0.5 to 1.5 cuts the middle out of a's first segment, and everything behind it moves
    // one second earlier. The two pieces of a stay apart because their source times, 0.5 and 1.5,
    // do not meet. On track 3 the range runs past the end and simply cuts the tail.
    EXPECT_EQ(describe(*composition.track(1)), "a 0-0.5 @0-0.5; a 1.5-2 @0.5-1; - @1-2; a 2-4 @2-4");
    EXPECT_EQ(describe(*composition.track(3)), "c 0-0.5 @0-0.5");

    EXPECT_EQ(composition.removeTimeRange(span(0, -1)).error(), CompositionError::invalidTimeRange);
    EXPECT_EQ(composition.insertEmptyTimeRange(TimeRange::invalid()).error(), CompositionError::invalidTimeRange);
}

TEST(MediaCompositionTracks, ImmutableCopyKeepsItsState)
{
    MediaComposition composition;
    ASSERT_TRUE((*composition.addTrack(MediaType::video, 1))->insertTimeRange(span(0, 4), source("a"), at(0)));
    const std::shared_ptr<const MediaComposition> copy = composition.immutableCopy();

    // The edit goes through a track and not through the composition, so the copy must own separate
    // tracks. Sharing them would let this insertion show up in it.
    ASSERT_TRUE(composition.track(1)->insertTimeRange(span(0, 2), source("b"), at(0)));
    ASSERT_TRUE(composition.addTrack(MediaType::audio, 2));

    EXPECT_EQ(copy->tracks().size(), 1u);
    EXPECT_EQ(describe(*copy->track(1)), "a 0-4 @0-4");
    EXPECT_EQ(copy->duration(), at(4));
    // Comparison is by content, so the two compositions differ once one of them has been edited.
    EXPECT_NE(*copy, composition);
}

} // namespace
} // namespace corvane
