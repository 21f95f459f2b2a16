/*
 * Feeds short, hand-made lists of timed input entries to Metadata and checks what it derives from
 * them: click ranges, the mouse path, hot key ranges, the input state at a given time and the
 * mouse positions in a range. Ranges are filled in by an explicit compute or build call and then
 * queried by time, while input state and positions are asked for directly. Click ranges pile up
 * when computed again, but hot key ranges do not, so the order and number of calls matter.
 */
#include "CorvaneCore/capture/Metadata.h"
#include "InputMetadataTesting.h"

#include <gtest/gtest.h>

#include <QPainterPath>

namespace corvane {
namespace {

using namespace corvane::testing;

// The modifier values are separate single bits, so they can be combined in one number; the tables
// pass them as an entry's modifiers.
constexpr std::int64_t command = 1, option = 2, shift = 8, function = 16;
constexpr std::uint16_t keyC = 8, keyB = 11, keyF5 = 96, keyF1 = 122, upArrow = 126;

// Makes one entry for each pair of seconds and button state, in the given order, so two entries
// may share a time.
std::vector<EntrySpec> withButtons(const std::vector<std::pair<double, std::int64_t>>& states)
{
    std::vector<EntrySpec> entries;
    for (const auto& [seconds, buttons] : states) entries.push_back(entry(seconds).withButtons(buttons));
    return entries;
}

TEST(MetadataClickRanges, EachRunOfPressesIsOneRangeClosedByItsRelease)
{
    // The second time of an expected range is its duration, not its end. A held press runs from
    // its first to its last pressed entry: pressed at 1, 2 and 3 s and released at 4 s gives a
    // start of 1 and a duration of 2. A press seen once lasts 0.5 s, or less if the next press
    // comes sooner: 1.2 - 1 = 0.2 in the fast double click.
    const struct {
        const char* name;
        std::vector<std::pair<double, std::int64_t>> states;
        std::vector<ClickRange> expected;
    } cases[] = {
        {"one press held", {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}}, {{1, {at(1), at(2)}}}},
        // A press seen in one entry is closed by its release and lasts as long as the click's
        // animation, up to the next press.
        {"a quick click", {{0, 0}, {1, 1}, {2, 0}, {3, 0}}, {{1, {at(1), at(0.5)}}}},
        {"pressed and released at one time", {{0, 0}, {1, 1}, {1, 0}, {2, 0}}, {{1, {at(1), at(0.5)}}}},
        {"two clicks stay apart",
         {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 1}, {5, 0}},
         {{1, {at(1), at(0.5)}}, {1, {at(3), at(1)}}}},
        {"a fast double click",
         {{0, 0}, {1, 1}, {1.1, 0}, {1.2, 1}, {1.3, 0}},
         {{1, {at(1), at(0.2)}}, {1, {at(1.2), at(0.5)}}}},
        {"another button takes over", {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 0}}, {{1, {at(0), at(1)}}, {2, {at(2), at(1)}}}},
        {"a quick click of one button, then another", {{0, 1}, {1, 2}, {2, 0}}, {{1, {at(0), at(0.5)}}, {2, {at(1), at(0.5)}}}},
        {"a quick click cut short by another button", {{0, 1}, {0.1, 2}, {1, 0}}, {{1, {at(0), at(0.1)}}, {2, {at(0.1), at(0.5)}}}},
        {"a press never released is dropped", {{0, 0}, {1, 1}, {2, 1}}, {}},
        {"no press", {{0, 0}, {1, 0}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs metadata of its own, since computing appends to the ranges already
        // there.
        const auto metadata = metadataWith(withButtons(c.states));
        ASSERT_TRUE(metadata);
        metadata->computeClickRanges();
        EXPECT_EQ(metadata->clickRanges(), c.expected);
    }
}

TEST(MetadataClickRanges, QueriesAndRepeatedComputation)
{
    const auto metadata = metadataWith(withButtons({{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 2}, {6, 0}}));
    // Building the mouse path computes the click ranges as well: the two ranges checked next exist
    // without a call to computeClickRanges.
    metadata->buildMousePath();
    ASSERT_EQ(metadata->clickRanges().size(), 2u);
    EXPECT_EQ(metadata->clickRange(at(1))->buttonState, 1);
    // The press is seen at 1, 2 and 3 s, so its range covers 1 up to 3 s, although the release
    // comes only at 4 s.
    EXPECT_EQ(metadata->clickRange(at(2.9))->buttonState, 1);
    EXPECT_FALSE(metadata->clickRange(at(3))); // the end is outside
    EXPECT_EQ(metadata->clickRange(at(5))->buttonState, 2); // a quick click lasts its animation
    EXPECT_FALSE(metadata->clickRange(at(5.5)));
    EXPECT_FALSE(metadata->clickRange(at(0.5)));
    // Every computation appends again.
    metadata->computeClickRanges();
    EXPECT_EQ(metadata->clickRanges().size(), 4u);
}

TEST(MetadataMousePath, PolylineThroughEveryLocation)
{
    const auto metadata = metadataWith({entry(0).withLocation({1, 2}),
                                        entry(1).withLocation({5, 2}),
                                        entry(2).withLocation({5, 8})});
    metadata->buildMousePath();
    ASSERT_TRUE(metadata->mousePath());
    const QPainterPath& path = *metadata->mousePath();
    // One move and two lines: a path element for each entry's location, in entry order.
    ASSERT_EQ(path.elementCount(), 3);
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(1, 2));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(5, 8));

    const auto empty = metadataWith({});
    // Without entries there is no path at all, rather than a path without elements.
    empty->buildMousePath();
    EXPECT_FALSE(empty->mousePath());
}

TEST(MetadataHotKeys, WhichKeyPressesGetARange)
{
    using Range = std::optional<TimeRange>;
    // Command or option is enough to give a key a range, while shift is not and also rules out a
    // function key. The function keys option decides only about F5 and F1 pressed alone:
    // command-F5 gets its range with the option off too. An arrow key counts here with the
    // function flag set.
    const struct {
        const char* name;
        std::int64_t modifiers;
        std::uint16_t keyCode;
        bool functionKeysOption;
        Range expected;
    } cases[] = {
        // Entries carry the key from 1.0 s to 1.2 s; the first entry without it is at 1.25 s.
        {"command-C", command, keyC, true, TimeRange{at(0.25), at(2)}},
        {"option-C", option, keyC, true, TimeRange{at(0.25), at(2)}},
        {"shift-B", shift, keyB, true, Range{}},
        {"B alone", 0, keyB, true, Range{}},
        {"F5 alone", 0, keyF5, true, TimeRange{at(0.25), at(2)}},
        {"F1 alone", 0, keyF1, true, TimeRange{at(0.25), at(2)}},
        {"shift-F5", shift, keyF5, true, Range{}},
        {"command-F5", command, keyF5, true, TimeRange{at(0.25), at(2)}},
        {"F5 alone, function keys not shown", 0, keyF5, false, Range{}},
        {"command-F5, function keys not shown", command, keyF5, false, TimeRange{at(0.25), at(2)}},
        {"an arrow key with the function flag", function, upArrow, true, TimeRange{at(0.25), at(2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three entries in a row with the same key make one range, not three. It is two seconds
        // long and centred on the entry that ends the key, not on the press: 1.25 - 1 = 0.25 s to
        // 1.25 + 1 = 2.25 s.
        const auto metadata = metadataWith({entry(0),
                                            entry(1.0).withKey(c.modifiers, c.keyCode, "k"),
                                            entry(1.1).withKey(c.modifiers, c.keyCode, "k"),
                                            entry(1.2).withKey(c.modifiers, c.keyCode, "k"),
                                            entry(1.25)});
        // The options must be set before computing, because setting them empties the ranges.
        metadata->setHotkeysOptions(c.functionKeysOption ? HotKeysOptions::functionKeys : HotKeysOptions());
        metadata->computeHotKeyRanges();
        if (!c.expected) {
            EXPECT_TRUE(metadata->hotKeyRanges().empty());
            continue;
        }
        ASSERT_EQ(metadata->hotKeyRanges().size(), 1u);
        const HotKeyRange& range = metadata->hotKeyRanges()[0];
        EXPECT_EQ(range.range, *c.expected);
        EXPECT_EQ(range.range.start.timeScale, 600);
        EXPECT_EQ(range.hotKey, (HotKey{Modifiers(c.modifiers), c.keyCode, "k"}));
    }
}

TEST(MetadataHotKeys, PendingKeysAndRepeatedComputation)
{
    // C is pending from 0 s until the entry at 1 s, so B at 0.5 s starts nothing. Centred on the
    // ending entries, C covers 1 - 1 = 0 s to 2 s and B covers 4 - 1 = 3 s to 5 s. Code 0 ends a
    // key even though command is still held.
    const auto metadata = metadataWith({
        entry(0).withKey(command, keyC, "c"),
        entry(0.5).withKey(command, keyB, "b"), // ignored: C is pending
        entry(1),                                                      // ends C
        entry(3).withKey(command, keyB, "b"),
        entry(4).withKey(command, 0, ""),       // code 0: no key, ends B
        entry(6).withKey(command, keyC, "c"),   // never ended: dropped
    });
    metadata->computeHotKeyRanges();
    ASSERT_EQ(metadata->hotKeyRanges().size(), 2u);
    EXPECT_EQ(metadata->hotKeyRanges()[0].hotKey.key, "c");
    EXPECT_EQ(metadata->hotKeyRanges()[0].range, (TimeRange{at(0), at(2)}));
    EXPECT_EQ(metadata->hotKeyRanges()[1].hotKey.key, "b");
    EXPECT_EQ(metadata->hotKeyRanges()[1].range, (TimeRange{at(3), at(2)}));

    EXPECT_EQ(metadata->hotKeyRange(at(1.5))->hotKey.key, "c");
    EXPECT_EQ(metadata->hotKeyRange(at(3.5))->hotKey.key, "b");
    EXPECT_FALSE(metadata->hotKeyRange(at(2.5)));

    // A second computation keeps the ranges; writing the options, even unchanged, empties them.
    metadata->computeHotKeyRanges();
    // Unlike the click ranges, which would have doubled to four here.
    EXPECT_EQ(metadata->hotKeyRanges().size(), 2u);
    metadata->setHotkeysOptions(metadata->hotkeysOptions());
    EXPECT_TRUE(metadata->hotKeyRanges().empty());
    metadata->computeHotKeyRanges();
    EXPECT_EQ(metadata->hotKeyRanges().size(), 2u);
}

TEST(MetadataInputInfos, InterpolatesBetweenEntries)
{
    const auto metadata = metadataWith({entry(0).withButtons(1).withLocation({0, 0}).withKey(0, 0, "a"),
                                        entry(1).withButtons(2).withLocation({10, 20}).withKey(0, 0, "b"),
                                        entry(2).withButtons(0).withLocation({10, 20}).withKey(0, 0, "c")});
    // The answer comes from the last entry strictly before the asked time, with the location moved
    // towards the next entry. At 0.25 s that is a quarter of the way from (0, 0) to (10, 20), so
    // (2.5, 5), with button 1 and key a. At exactly 1 s the location has reached the second entry,
    // but buttons and key are still the first's.
    const struct {
        RationalTime time;
        std::optional<wren::Point> location;
        std::int64_t buttons;
        const char* key;
    } cases[] = {
        {at(0), std::nullopt, 0, ""},    // at the first entry: none
        {at(-1), std::nullopt, 0, ""},
        {at(0.5), wren::Point{5, 10}, 1, "a"}, // halfway: the midpoint, the earlier entry's state
        {at(0.25), wren::Point{2.5, 5}, 1, "a"},
        {at(1), wren::Point{10, 20}, 1, "a"},  // an entry's own time still answers the one before
        {at(1.5), wren::Point{10, 20}, 2, "b"}, // same locations: no interpolation
        {at(9), wren::Point{10, 20}, 0, "c"},   // after the last: the last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.seconds());
        const auto infos = metadata->inputInfos(c.time);
        ASSERT_EQ(infos.has_value(), c.location.has_value());
        if (!infos) continue;
        EXPECT_EQ(infos->time, c.time);
        EXPECT_DOUBLE_EQ(infos->mouseLocation.x, c.location->x);
        EXPECT_DOUBLE_EQ(infos->mouseLocation.y, c.location->y);
        EXPECT_EQ(infos->mouseButtonState, c.buttons);
        EXPECT_EQ(infos->key, c.key);
        EXPECT_FALSE(infos->cursorImage);
    }
    EXPECT_FALSE(metadataWith({})->inputInfos(at(1)));
}

// Entries of one time, or a time without a number, leave nothing to interpolate over: the
// earlier entry's values, never a location that is not a number.
TEST(MetadataInputInfos, NoSpanToInterpolateOverGivesTheEarlierEntry)
{
    // Two entries share 1 s. A query at 1 s gives the location of the first, (4, 4), and a query
    // at 1.5 s takes its key from the second, so the order of entries with equal times matters.
    const auto shared = metadataWith({entry(0).withLocation({0, 0}),
                                      entry(1).withLocation({4, 4}).withKey(0, 0, "x"),
                                      entry(1).withLocation({8, 8}).withKey(0, 0, "y"),
                                      entry(2).withLocation({8, 8})});
    EXPECT_EQ(shared->inputInfos(at(1))->mouseLocation, (wren::Point{4, 4}));
    EXPECT_EQ(shared->inputInfos(at(1.5))->key, "y");

    // 1e300 s has no 64-bit time: that entry cannot be placed in time.
    const auto unplaced = metadataWith({entry(0).withLocation({2, 2}).withKey(0, 0, "x"),
                                        entry(1e300).withLocation({8, 8})});
    ASSERT_TRUE(unplaced);
    const auto infos = unplaced->inputInfos(at(1));
    // An entry that cannot be placed must not spoil the answer: the first entry still supplies
    // location and key.
    ASSERT_TRUE(infos);
    EXPECT_EQ(infos->mouseLocation, (wren::Point{2, 2}));
    EXPECT_EQ(infos->key, "x");
}

TEST(MetadataMousePositions, EntriesInsideTheRange)
{
    const auto metadata = metadataWith({entry(0).withLocation({1, 1}),
                                        entry(1).withLocation({2, 2}),
                                        entry(2).withLocation({3, 3})});
    // The range holds its start but not its end: the entry at 0 s is in, the one at 2 s is out.
    EXPECT_EQ(metadata->mousePositions({at(0), at(2)}),
              (std::vector<MousePosition>{{at(0), {1, 1}}, {at(1), {2, 2}}}));
    // Start 0.5 s and duration 10 s reach past the last entry, which does no harm.
    EXPECT_EQ(metadata->mousePositions({at(0.5), at(10)}),
              (std::vector<MousePosition>{{at(1), {2, 2}}, {at(2), {3, 3}}}));
    // A range of no length holds nothing, not even the entry that lies exactly at its start.
    EXPECT_TRUE(metadata->mousePositions(TimeRange::zero()).empty());
    // The whole range starts at the first entry and lasts until the last, 2 - 0 = 2 s.
    EXPECT_EQ(metadata->timeRange(), (TimeRange{at(0), at(2)}));
}

} // namespace
} // namespace corvane
