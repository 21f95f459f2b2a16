/*
 * Checks how a Path measures itself, finds a point at a fraction of its length, and converts to
 * and from a QPainterPath. Length and point cases are tables run through parameterised tests,
 * where the name in each row labels a failure. Both rest on the same walk over the elements, in
 * which a close counts as a line and a curve is measured by chords.
 */
#include "CorvaneCore/imaging/Path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace corvane {
namespace {

using wren::Point;

// The last side is not drawn with lineTo but comes from the close, from (0, 10) back to (0, 0).
// The perimeter is 40 only if the close is counted; otherwise it is 30.
Path squareOf10()
{
    Path path;
    path.moveTo({0, 0});
    path.lineTo({10, 0});
    path.lineTo({10, 10});
    path.lineTo({0, 10});
    path.closeSubpath();
    return path;
}

struct LengthCase {
    std::string name;
    Path path;
    double length;
};

class PathLength : public ::testing::TestWithParam<LengthCase> {};

// The tolerance of 1e-6 fits the curve lengths below, which are written with six decimals.
TEST_P(PathLength, SumsLinesClosesAndCurveChords)
{
    const auto& [name, path, length] = GetParam();
    EXPECT_NEAR(path.length(), length, 1e-6) << name;
}

// Fills the element list directly, so a case can hold sequences in any order, such as a line
// before the first move.
Path elements(std::initializer_list<PathElement> list) { return Path{std::vector<PathElement>(list)}; }

// For the two subpaths, the lines give 10 + 10 and the close runs from (20, 10) to (0, 0), the
// root of 400 + 100. A line before any move has no start and adds 0. After a close drawing goes on
// from the subpath's start, so 10 + 10 + 10 gives 30. The curve values are chord sums and fall
// just short of the true arcs, about 147.894 and exactly 200, so they change with the number of
// chords.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathLength,
    ::testing::Values(
        LengthCase{"empty", Path{}, 0}, LengthCase{"lone move", elements({PathElement::move({3, 3})}), 0},
        LengthCase{"line", elements({PathElement::move({0, 0}), PathElement::addLine({3, 4})}), 5},
        LengthCase{"closed square", squareOf10(), 40},
        // The close returns to the first move since the last close, not to the latest move.
        LengthCase{"two subpaths",
                   elements({PathElement::move({0, 0}), PathElement::addLine({10, 0}), PathElement::move({20, 0}),
                             PathElement::addLine({20, 10}), PathElement::closeSubpath()}),
                   20 + std::sqrt(500.0)},
        LengthCase{"line before move",
                   elements({PathElement::addLine({5, 5}), PathElement::move({0, 0}), PathElement::addLine({3, 4})}), 5},
        LengthCase{"drawing on after a close",
                   elements({PathElement::move({0, 0}), PathElement::addLine({10, 0}), PathElement::closeSubpath(),
                             PathElement::addLine({0, 10})}),
                   30},
        LengthCase{"second close without a move adds nothing",
                   elements({PathElement::move({0, 0}), PathElement::addLine({10, 0}), PathElement::closeSubpath(),
                             PathElement::addLine({0, 10}), PathElement::closeSubpath()}),
                   30},
        LengthCase{"quadratic curve",
                   elements({PathElement::move({0, 0}), PathElement::addQuadCurve({50, 100}, {100, 0})}), 147.891304},
        LengthCase{"cubic curve",
                   elements({PathElement::move({0, 0}), PathElement::addCurve({0, 100}, {100, 100}, {100, 0})}),
                   199.992146}));

// A point of nullopt means that the path must give no point for the fraction.
struct PointCase {
    std::string name;
    Path path;
    double fraction;
    std::optional<Point> point;
};

class PathPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(PathPoint, LiesAtTheFractionOfTheLength)
{
    const auto& [name, path, fraction, expected] = GetParam();
    const std::optional<Point> point = path.point(fraction);
    // Comparing presence first ends the test on a mismatch, so the dereferences below run only
    // when both points exist.
    ASSERT_EQ(point.has_value(), expected.has_value()) << name;
    if (!expected) return;
    EXPECT_NEAR(point->x, expected->x, 1e-9) << name;
    EXPECT_NEAR(point->y, expected->y, 1e-9) << name;
}

// On this line x is ten times the fraction, so the expected points can be read off directly.
const Path line10 = elements({PathElement::move({0, 0}), PathElement::addLine({10, 0})});

// Fractions outside 0..1 are refused, not clamped, and so is NaN. On the square, 0.875 of 40 is
// 35, which lies 5 into the closing side that runs down from (0, 10), hence (0, 5). The curve at
// parameter 0.5 is half the control point plus a quarter of each end, (50, 50). A lone move gives
// no point, yet a line of length 0 does, so a total length of 0 alone is no reason to refuse.
INSTANTIATE_TEST_SUITE_P(
    Fractions, PathPoint,
    ::testing::Values(
        PointCase{"middle", line10, 0.5, Point{5, 0}}, PointCase{"start", line10, 0, Point{0, 0}},
        PointCase{"end", line10, 1, Point{10, 0}}, PointCase{"below 0", line10, -0.1, std::nullopt},
        PointCase{"above 1", line10, 1.0001, std::nullopt}, PointCase{"not a number", line10, std::nan(""), std::nullopt},
        PointCase{"empty", Path{}, 0.5, std::nullopt},
        PointCase{"no length", elements({PathElement::move({1, 1})}), 0.5, std::nullopt},
        PointCase{"on the closing line", squareOf10(), 0.875, Point{0, 5}},
        PointCase{"end of the closed square", squareOf10(), 1, Point{0, 0}},
        // Within a curve the fraction of its length is used as its parameter.
        PointCase{"curve by parameter",
                  elements({PathElement::move({0, 0}), PathElement::addQuadCurve({50, 100}, {100, 0})}), 0.5,
                  Point{50, 50}},
        // An element of length 0 gives its start point instead of a division by zero.
        PointCase{"zero-length line",
                  elements({PathElement::move({2, 3}), PathElement::addLine({2, 3})}), 0, Point{2, 3}},
        PointCase{"zero-length line at the end",
                  elements({PathElement::move({2, 3}), PathElement::addLine({2, 3})}), 1, Point{2, 3}}));

TEST(PathConversion, RoundTripsThroughAPainterPathWithCubicCurves)
{
    const Path path = elements({PathElement::move({0, 0}), PathElement::addLine({10, 0}),
                                PathElement::addCurve({10, 5}, {5, 10}, {0, 10})});
    // Lines and cubic curves have direct counterparts in QPainterPath, so the comparison can be
    // exact.
    EXPECT_EQ(Path::fromPainterPath(path.painterPath()), path);

    // A quadratic curve comes back as the same curve in cubic form, of the same length.
    const Path quad = elements({PathElement::move({0, 0}), PathElement::addQuadCurve({50, 100}, {100, 0})});
    const Path back = Path::fromPainterPath(quad.painterPath());
    // QPainterPath stores one cubic curve as three elements, which must be gathered into one
    // again: a move and a curve make two.
    ASSERT_EQ(back.elements.size(), 2u);
    EXPECT_EQ(back.elements[1].kind, PathElement::Kind::addCurve);
    // The cubic form traces the same points at the same parameters, so even the chord sums agree.
    EXPECT_NEAR(back.length(), quad.length(), 1e-9);
}

} // namespace
} // namespace corvane
