/*
 * Checks an instruction that carries drawing attributes through a video composition: its defaults,
 * its way into a payload and back out through install and of, and the answer of drawAlike. That
 * answer is measured against encodedAlike, which encodes the movie and snapshot attributes of both
 * instructions and compares the results. A table of single edits to fullMovie states the expected
 * answers by hand. A second pass then changes the stored movie one leaf at a time, so that a field
 * drawAlike overlooks shows up without a table row of its own.
 */
#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace corvane {
namespace {

// A payload of another type, to show that of goes by the payload's type and not merely by its
// presence.
struct OtherPayload final : InstructionPayload {};

TEST(CorvaneVideoCompositionInstruction, StartsEmptyWithEffectsOn)
{
    const CorvaneVideoCompositionInstruction fresh;
    EXPECT_TRUE(fresh.applyEffects);
    EXPECT_FALSE(fresh.mainVideoTrackId || fresh.videoCommentTrackId);
    EXPECT_FALSE(fresh.snapshotAttributes || fresh.movieAttributes || fresh.metadata);
    // Present but empty by default, which differs from an absent list; the next test resets it and
    // expects the absence to survive install.
    ASSERT_TRUE(fresh.requiredSourceTrackIds);
    EXPECT_TRUE(fresh.requiredSourceTrackIds->empty());
    EXPECT_EQ(fresh.timeRange, TimeRange::zero());
    EXPECT_EQ(fresh.internalrenderSize, MediaSize{});
}

// The composition carries the instruction to the compositor, which finds it again; any other
// payload is not taken for it.
TEST(CorvaneVideoCompositionInstruction, TravelsAsTheCompositionsInstruction)
{
    auto instruction = std::make_shared<CorvaneVideoCompositionInstruction>();
    instruction->timeRange = TimeRange{RationalTime::zero(), RationalTime(3, 1)};
    instruction->requiredSourceTrackIds.reset();
    instruction->mainVideoTrackId = 1;
    instruction->internalrenderSize = {1920, 1080};
    const VideoCompositionInstruction installed = CorvaneVideoCompositionInstruction::install(instruction);
    EXPECT_EQ(installed.timeRange, instruction->timeRange);
    EXPECT_FALSE(installed.requiredSourceTrackIds);
    // The pointers must be the same: the compositor gets the installed object itself, not a copy.
    ASSERT_EQ(CorvaneVideoCompositionInstruction::of(installed), instruction.get());

    VideoCompositionInstruction other;
    EXPECT_EQ(CorvaneVideoCompositionInstruction::of(other), nullptr);
    other.payload = std::make_shared<OtherPayload>();
    EXPECT_EQ(CorvaneVideoCompositionInstruction::of(other), nullptr);
}

// The answer as the stored forms give it: both written, and equal.
template <class Value> bool encodedAlike(const std::optional<Value>& one, const std::optional<Value>& other)
{
    // An absent value equals only another absent one; it is not treated as a default-constructed
    // value.
    if (one.has_value() != other.has_value()) return false;
    if (!one) return true;
    const Encoded first = encodeValue(*one);
    const Encoded second = encodeValue(*other);
    // Both encodings must succeed. A value that cannot be encoded is therefore unlike even an
    // exact copy of itself, which is what the NaN and infinity cases expect.
    return first && second && *first == *second;
}

bool encodedAlike(const CorvaneVideoCompositionInstruction& one, const CorvaneVideoCompositionInstruction& other)
{
    // Only the movie and the look take part; the time range, the track ids and the render size
    // have no say in this answer.
    return encodedAlike(one.movieAttributes, other.movieAttributes) &&
           encodedAlike(one.snapshotAttributes, other.snapshotAttributes);
}

// A movie that holds a value in every stored list: effects of the movie and of the bubble with
// rectangles, points, numbers and properties, and subtitles with and without their own font.
MovieAttributes fullMovie()
{
    MovieAttributes movie;
    EffectAttributes zoom;
    zoom.effectName = "zoom";
    // One second written as 600 / 600. A case below replaces it with 1 / 1, the same moment in
    // another stored form, and expects a difference.
    zoom.startTime = MediaTime{600, 600};
    zoom.duration = MediaTime{1.5, 1};
    zoom.enterTimingFunction = EasingFunction::easeInOutSine;
    zoom.rectValues = {wren::Rect{{0.25, 0.25}, {0.5, 0.5}}};
    zoom.pointValues = {wren::Point{0.5, 0.5}};
    // The second number is a plain zero so that a case can turn it into a negative one.
    zoom.floatValues = {2, 0};
    zoom.properties = {{"mode", "in"}};
    movie.effects = {zoom, zoom};
    // The two effects must differ, or swapping them would change nothing and the case for it would
    // fail.
    movie.effects[1].startTime = MediaTime{3, 1};
    movie.videoCommentAttributes.effects = {zoom};
    SubtitleAttributes subtitle{"Hello", MediaTime{1, 1}, MediaTime{2, 1}, std::nullopt};
    movie.subtitlesAttributes.subtitles = {subtitle, subtitle};
    movie.subtitlesAttributes.subtitles[1].font = Font::ofSize(20);
    movie.hasSubstitles = true;
    return movie;
}

CorvaneVideoCompositionInstruction instructionOf(const MovieAttributes& movie)
{
    // Both attributes are filled in because the edits in the table dereference them without a
    // check.
    CorvaneVideoCompositionInstruction instruction;
    instruction.movieAttributes = movie;
    instruction.snapshotAttributes = SnapshotAttributes();
    return instruction;
}

// Two instructions draw alike exactly when their attributes' stored forms are equal, though the
// forms are not written to tell it: numbers that cannot be written count as different, a zero
// and a negative zero as the same.
TEST(CorvaneVideoCompositionInstruction, DrawAlikeAnswersAsTheStoredFormsCompare)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinity equals itself under ==, unlike NaN, so a plain comparison of fields would call two
    // infinite values alike. The table expects them to differ.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        // Applied to the second instruction only, while changeBoth goes to the two of them; a row
        // uses at most one of these and passes none for the other.
        std::function<void(CorvaneVideoCompositionInstruction&)> changeOne;
        std::function<void(CorvaneVideoCompositionInstruction&)> changeBoth;
        bool alike;
    };
    // Lifts an edit of the movie to an edit of the instruction. The edit is captured by copy
    // because the returned function outlives this call's parameter.
    const auto movie = [](auto change) {
        return [change](CorvaneVideoCompositionInstruction& instruction) { change(*instruction.movieAttributes); };
    };
    const auto none = [](CorvaneVideoCompositionInstruction&) {};
    const Case cases[] = {
        {"copies", none, none, true},
        {"an effect's start", movie([](MovieAttributes& m) { m.effects[1].startTime.value += 1; }), none, false},
        {"the same start on another scale", movie([](MovieAttributes& m) { m.effects[0].startTime = {1, 1}; }), none,
         false},
        {"an effect's name", movie([](MovieAttributes& m) { m.effects[0].effectName = "move"; }), none, false},
        {"an effect's easing", movie([](MovieAttributes& m) { m.effects[0].exitTimingFunction = EasingFunction::linear; }),
         none, false},
        {"an effect's rectangle", movie([](MovieAttributes& m) { m.effects[0].rectValues[0].size.width = 0.6; }), none,
         false},
        {"an effect's point", movie([](MovieAttributes& m) { m.effects[0].pointValues[0].y = 0.4; }), none, false},
        {"a number more", movie([](MovieAttributes& m) { m.effects[0].floatValues.push_back(1); }), none, false},
        {"a property's value", movie([](MovieAttributes& m) { m.effects[0].properties["mode"] = "out"; }), none, false},
        {"a property's key", movie([](MovieAttributes& m) { m.effects[0].properties = {{"kind", "in"}}; }), none, false},
        {"an effect more", movie([](MovieAttributes& m) { m.effects.push_back(m.effects[0]); }), none, false},
        {"the effects swapped", movie([](MovieAttributes& m) { std::swap(m.effects[0], m.effects[1]); }), none, false},
        {"a negative zero", movie([](MovieAttributes& m) { m.effects[0].floatValues[1] = -0.0; }), none, true},
        {"a NaN in both", none, movie([](MovieAttributes& m) { m.effects[1].floatValues[0] = nan; }), false},
        {"an infinity in both", none, movie([](MovieAttributes& m) { m.effects[1].rectValues[0].origin.x = infinity; }),
         false},
        {"an infinite time in both", none, movie([](MovieAttributes& m) { m.subtitlesAttributes.subtitles[0].duration.value = infinity; }),
         false},
        {"a bubble effect", movie([](MovieAttributes& m) { m.videoCommentAttributes.effects[0].duration.value = 2; }),
         none, false},
        {"the bubble's zoom", movie([](MovieAttributes& m) { m.videoCommentAttributes.zoom = 2; }), none, false},
        {"the bubble's border", movie([](MovieAttributes& m) { m.videoCommentAttributes.borderAttributes.width = 3; }),
         none, false},
        {"a subtitle's text", movie([](MovieAttributes& m) { m.subtitlesAttributes.subtitles[0].text = "Hi"; }), none,
         false},
        {"a subtitle's font", movie([](MovieAttributes& m) { m.subtitlesAttributes.subtitles[0].font = Font::ofSize(16); }),
         none, false},
        {"the subtitles' font", movie([](MovieAttributes& m) { m.subtitlesAttributes.defaultFont.size = 18; }), none,
         false},
        {"the subtitles' blur", movie([](MovieAttributes& m) { m.subtitlesAttributes.backgroundBlurValue = 4; }), none,
         false},
        {"the key caps", movie([](MovieAttributes& m) { m.hotKeyAttributes.showHotKey = true; }), none, false},
        {"the cursor", movie([](MovieAttributes& m) { m.cursorAttributes.size.width = 60; }), none, false},
        {"the frame rate", movie([](MovieAttributes& m) { m.frameRate = {1, 30}; }), none, false},
        {"the trim", movie([](MovieAttributes& m) { m.endTime = {5, 1}; }), none, false},
        {"the crop", movie([](MovieAttributes& m) { m.cropAnimation = true; }), none, false},
        {"no movie in both", none, [](CorvaneVideoCompositionInstruction& i) { i.movieAttributes.reset(); }, true},
        {"no movie in one", [](CorvaneVideoCompositionInstruction& i) { i.movieAttributes.reset(); }, none, false},
        {"the look", [](CorvaneVideoCompositionInstruction& i) { i.snapshotAttributes->drawBackground = true; }, none,
         false},
        {"no look in one", [](CorvaneVideoCompositionInstruction& i) { i.snapshotAttributes.reset(); }, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, so no edit carries over into the next.
        CorvaneVideoCompositionInstruction one = instructionOf(fullMovie());
        CorvaneVideoCompositionInstruction other = instructionOf(fullMovie());
        c.changeBoth(one);
        c.changeBoth(other);
        c.changeOne(other);
        // The reference is held to the expected answer first, so a wrong row or a changed encoding
        // is told apart from a mistake in drawAlike. The latter is then asked in both orders, as
        // its answer must not depend on which instruction comes first.
        EXPECT_EQ(encodedAlike(one, other), c.alike);
        EXPECT_EQ(CorvaneVideoCompositionInstruction::drawAlike(one, other), c.alike);
        EXPECT_EQ(CorvaneVideoCompositionInstruction::drawAlike(other, one), c.alike);
    }
}

// Calls `visit` with each number, truth value and text of the tree, to change it in place.
void forEachLeaf(Json& tree, const std::function<void(Json&)>& visit)
{
    // Only values are visited, not the keys of objects; the table has its own case for a changed
    // key. An empty list or object yields no leaf, while a null counts as one.
    if (tree.is_object() || tree.is_array()) {
        for (Json& member : tree) forEachLeaf(member, visit);
        return;
    }
    visit(tree);
}

// Every value a movie stores counts, also those added to its records later: each one changed in
// turn in the stored form, read back, gives the same answer as the stored forms.
TEST(CorvaneVideoCompositionInstruction, EveryStoredValueOfAMovieCountsInDrawingAlike)
{
    const CorvaneVideoCompositionInstruction original = instructionOf(fullMovie());
    const Encoded stored = encodeValue(*original.movieAttributes);
    ASSERT_TRUE(stored);
    std::size_t leaves = 0;
    { Json copy = *stored; forEachLeaf(copy, [&](Json&) { ++leaves; }); }
    std::size_t changed = 0;
    for (std::size_t target = 0; target < leaves; ++target) {
        Json tree = *stored;
        // Copies of the same tree are walked in the same order, so a running count picks out the
        // same leaf that the first walk counted. Each round starts from a fresh copy and changes
        // exactly that position.
        std::size_t index = 0;
        forEachLeaf(tree, [&](Json& leaf) {
            if (index++ != target) return;
            // The unsigned test must precede the integer one, which also holds for unsigned
            // numbers and would leave that branch unreached. Examples: 600 becomes 601, 1.5
            // becomes 2.0 and "in" becomes "inx". A null fits no branch and stays as it is.
            if (leaf.is_boolean()) leaf = !leaf.get<bool>();
            else if (leaf.is_number_unsigned()) leaf = leaf.get<std::uint64_t>() + 1;
            else if (leaf.is_number_integer()) leaf = leaf.get<std::int64_t>() + 1;
            else if (leaf.is_number_float()) leaf = leaf.get<double>() + 0.5;
            else if (leaf.is_string()) leaf = leaf.get<std::string>() + "x";
        });
        MovieAttributes read;
        // A tree that no longer decodes gives no movie to compare, so it is skipped and not
        // counted as changed.
        if (!decodeValue(tree, read)) continue;
        SCOPED_TRACE(tree.dump());
        const CorvaneVideoCompositionInstruction other = instructionOf(read);
        // Computed from the movie as read back, not assumed to be false: if reading drops or evens
        // out the change, the two are alike and drawAlike has to say so too.
        const bool alike = encodedAlike(original, other);
        changed += alike ? 0 : 1;
        EXPECT_EQ(CorvaneVideoCompositionInstruction::drawAlike(original, other), alike);
    }
    // Most values read back changed; the texts of cases do not read at all.
    EXPECT_GT(changed, leaves / 2);
}

} // namespace
} // namespace corvane
