#include "Corvane/documents/RowStretches.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace corvane {
namespace {

RationalTime at(double seconds) { return RationalTime::fromSeconds(seconds, 600); }

// Where segments put in order go so that no other segment of their row covers them: where they
// are when free, else the nearest free stretch long enough, never before the row's beginning;
// each placed one covers its stretch for the next.
TEST(RowStretchesTest, ASegmentGoesToTheNearestFreeStretchThatHoldsIt)
{
    using Stretch = std::pair<double, double>;
    struct Asked {
        double start, length;
        std::optional<double> placed;
    };
    const std::vector<Stretch> twoSegments = {{0, 2}, {3, 5}};
    const struct Case {
        const char* name;
        std::vector<Stretch> covered;
        double earliest;
        std::vector<Asked> asked;
    } cases[] = {
        {"free where it is", twoSegments, -1, {{5, 1, 5}}},
        {"free where it is, touching both", twoSegments, -1, {{2, 1, 2}}},
        {"into the nearer gap, later", twoSegments, -1, {{1.5, 1, 2}}},
        {"into the nearer gap, earlier", twoSegments, -1, {{0.2, 1, -1}}},
        {"past a gap too short", twoSegments, -1, {{1.5, 1.5, 5}}},
        {"before the row when that is nearer", twoSegments, -2, {{1.5, 1.5, -1.5}}},
        {"never before the row's beginning", twoSegments, 0, {{4, 2, 5}}},
        {"of two as near, the later", {{2, 4}}, 0, {{2.5, 1, 4}}},
        {"over segments that overlap one another", {{0, 2}, {1, 3}, {2.5, 4}}, 0, {{1, 1, 4}}},
        {"one after another into the same gap", twoSegments, -1, {{1.5, 0.5, 2}, {1.5, 0.5, 2.5}, {1.5, 1, -1}}},
        {"a length of none hides nothing", twoSegments, 0, {{1, 0, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowStretches row(at(c.earliest));
        for (const auto& [start, end] : c.covered) row.take(at(start), at(end));
        for (const Asked& asked : c.asked) {
            const auto placed = row.nearestFreeStart(at(asked.start), at(asked.length));
            ASSERT_EQ(placed.has_value(), asked.placed.has_value());
            if (!placed) continue;
            EXPECT_EQ(*placed, at(*asked.placed)) << placed->seconds();
            row.take(*placed, *placed + at(asked.length));
        }
    }
}

} // namespace
} // namespace corvane
