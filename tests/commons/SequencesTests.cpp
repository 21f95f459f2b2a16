/*
 * Pins the edge cases of small collection helpers: limiting a value to a range that includes both
 * ends, reading an element that may not exist, and dropping repeats without reordering.
 */
#include "commons/collections/Clamped.h"
#include "commons/collections/Sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wren {
namespace {

TEST(ClampedTest, LimitsToTheClosedRange)
{
    const struct {
        double value;
        double clamped;
    } cases[] = {{-1, 0}, {0, 0}, {0.5, 0.5}, {1, 1}, {7, 1}};
    for (const auto& c : cases) EXPECT_EQ(clamped(c.value, 0.0, 1.0), c.clamped) << c.value;
    // Fails to compile if clamped can't be evaluated at compile time.
    static_assert(clamped(12, 1, 10) == 10);
    // Works for any ordered type: "m" sorts after the upper bound "f".
    EXPECT_EQ(clamped(std::string("m"), std::string("a"), std::string("f")), "f");
}

TEST(SequencesTest, SafeElement)
{
    const std::vector<std::string> names{"zoom", "move"};
    EXPECT_EQ(safeElement(names, 0), "zoom");
    EXPECT_EQ(safeElement(names, 1), "move");
    EXPECT_EQ(safeElement(names, 2), std::nullopt);
    // An index below zero is answered like one past the end, with nullopt.
    EXPECT_EQ(safeElement(names, -1), std::nullopt);
    EXPECT_EQ(safeElement(std::vector<int>{}, 0), std::nullopt);
}

TEST(SequencesTest, UniquedKeepsFirstOccurrencesInOrder)
{
    // The first row keeps the first "b" and "a" where they stand; sorting to find repeats would
    // fail the last row.
    const struct {
        std::vector<std::string> elements;
        std::vector<std::string> unique;
    } cases[] = {
        {{"b", "a", "b", "c", "a"}, {"b", "a", "c"}},
        {{}, {}},
        {{"x", "x", "x"}, {"x"}},
        {{"c", "b", "a"}, {"c", "b", "a"}},
    };
    for (const auto& c : cases) EXPECT_EQ(uniqued(c.elements), c.unique);
}

} // namespace
} // namespace wren
