// What every entity kind shares: a drag out and back gives the values back exactly, and values
// or content rectangles that are not finite give an entity that neither draws nor is hit.

#include "Corvane/annotations/LineEntity.h"
#include "Corvane/annotations/PathEntity.h"
#include "Corvane/annotations/RectEntity.h"
#include "Corvane/annotations/TextEntity.h"

#include "tests/annotations/EntityTestDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace corvane {
namespace {

using testing::FakeEntityHost;
using testing::RecordingEntityPainter;

// Bad numbers fed in below, as point coordinates, sizes or fields of the content rectangle.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Whether two values are the same bit for bit.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

::testing::AssertionResult sameValue(const EntityValue& a, const EntityValue& b)
{
    // Flattening drops the kind: a rectangle and a list of two points both become four numbers.
    // The index is therefore compared first to keep them apart.
    if (a.index() != b.index()) return ::testing::AssertionFailure() << "values of different kinds";
    std::vector<double> left, right;
    // The list branch appends while the other two assign, so the vector handed in has to be empty.
    const auto flatten = [](const EntityValue& value, std::vector<double>& out) {
        if (const auto* rect = std::get_if<wren::Rect>(&value))
            out = {rect->origin.x, rect->origin.y, rect->size.width, rect->size.height};
        if (const auto* point = std::get_if<wren::Point>(&value)) out = {point->x, point->y};
        if (const auto* points = std::get_if<std::vector<wren::Point>>(&value))
            for (const wren::Point& p : *points) out.insert(out.end(), {p.x, p.y});
    };
    flatten(a, left);
    flatten(b, right);
    // The loop reads both vectors by the left one's count, so unequal counts must end the
    // comparison here.
    if (left.size() != right.size()) return ::testing::AssertionFailure() << "different counts";
    // Bits rather than == decide, so a NaN that was left alone counts as unchanged, which the
    // broken cases rely on. In return 0.0 turned into -0.0 counts as a change.
    for (std::size_t i = 0; i < left.size(); ++i)
        if (!sameBits(left[i], right[i]))
            return ::testing::AssertionFailure() << "value " << i << ": " << left[i] << " became " << right[i];
    return ::testing::AssertionSuccess();
}

// Hands the entity the rectangles as the overlay does before it draws.
void layOut(BaseEntity& entity, const wren::Rect& content)
{
    // Both rectangles get the same content, so a case's rectangle, finite or not, is what the
    // entity sees whichever of the two it reads.
    EntityContentsRects rects;
    rects.imageRect = content;
    rects.contentRect = content;
    rects.transform = QTransform::fromScale(0.5, 0.5);
    entity.useImageRect = false;
    entity.setContentRects(rects);
    entity.setContentRect(content);
}

// One row of the drag test. The anchor serves twice: the hit test must answer it at the start
// point, and the drag is then told to move it.
struct DragCase {
    const char* name;
    std::function<std::unique_ptr<BaseEntity>()> make;
    Anchor anchor;
    // The grabbed point for the 600 x 400 content rectangle at (37.3, 21.7).
    wren::Point start;
};

// 0.4 and 0.5 of a 600 x 400 rectangle at (37.3, 21.7): (277.3, 181.7) and (337.3, 221.7).
const std::vector<wren::Point> awkwardPoints{{0.4, 0.4}, {0.5, 0.5}};
// Neither 37.3 nor 21.7 has an exact binary form, so turning fractions into overlay points and
// back rounds. Values merely recomputed from overlay points could come back different in their
// last bits.
constexpr wren::Rect awkwardContent{37.3, 21.7, 600, 400};

std::vector<DragCase> dragCases()
{
    const auto line = [] { return std::make_unique<LineEntity>(1000, awkwardPoints); };
    const auto path = [] { return std::make_unique<PathEntity>(1, awkwardPoints); };
    // On the awkward content this is a 60 x 40 rectangle at (277.3, 181.7), with its top right
    // corner at (337.3, 221.7) and the middle of its right side at (337.3, 201.7).
    const auto rect = [] { return std::make_unique<RectEntity>(1000, wren::Rect{0.4, 0.4, 0.1, 0.1}, false); };
    const auto ratioRect = [] { return std::make_unique<RectEntity>(1, wren::Rect{0.4, 0.4, 0.1, 0.1}, true); };
    const auto text = [] {
        return std::make_unique<TextEntity>(1000, "Text", wren::Point{0.4, 0.5}, wren::Size{100, 40}, 20);
    };
    // The segment is grabbed at its middle, (307.3, 201.7), plus half a point each way, because
    // the line runs between the handles' centres and not between the points themselves.
    return {
        {"line's first end", line, Anchor::left, {277.3, 181.7}},
        {"line's second end", line, Anchor::right, {337.3, 221.7}},
        {"line's segment", line, Anchor::inside, {307.8, 202.2}},
        {"path's second point", path, Anchor::inside, {337.3, 221.7}},
        {"rectangle's inside", rect, Anchor::inside, {300, 200}},
        {"rectangle's corner", rect, Anchor::topRight, {337.3, 221.7}},
        {"rectangle's side keeping its ratio", ratioRect, Anchor::right, {337.3, 201.7}},
        {"text", text, Anchor::inside, {277.3, 221.7}},
    };
}

TEST(EntityDragTest, ADragOutAndBackGivesTheValuesBackExactly)
{
    for (const DragCase& c : dragCases()) {
        FakeEntityHost host;
        const std::unique_ptr<BaseEntity> entity = c.make();
        layOut(*entity, awkwardContent);
        // A drag from a place that holds nothing would leave the values alone and prove nothing,
        // so a wrong answer here ends the whole test.
        ASSERT_EQ(entity->hitTest(c.start), c.anchor) << c.name;
        const EntityValue before = entity->value();

        entity->beginMove(c.anchor, host, c.start);
        // The offset counts from the start of the drag and not from the previous move, which is
        // why the later move by (0, 0) means back at the start.
        entity->move(c.anchor, 23.7, -11.3);
        // Without this check an entity that ignored the drag would pass, since its values would
        // trivially be the same at the end.
        EXPECT_FALSE(sameValue(entity->value(), before)) << c.name << ": the drag moved nothing";
        // The rectangles are handed over again in the middle of the drag, as a redraw would do.
        // That must not disturb what the way back restores.
        layOut(*entity, awkwardContent);
        entity->move(c.anchor, 0, 0);
        entity->endMove(c.anchor, host, c.start);
        layOut(*entity, awkwardContent);
        EXPECT_TRUE(sameValue(entity->value(), before)) << c.name;
    }
}

// One row of the test for unusable geometry: either the entity's own value or the content
// rectangle is bad, never both, so a failure points at one of them.
struct BrokenCase {
    const char* name;
    std::function<std::unique_ptr<BaseEntity>()> make;
    wren::Rect content;
};

std::vector<BrokenCase> brokenCases()
{
    const wren::Rect good{40, 30, 600, 400};
    const wren::Rect nanContent{nan, 30, 600, 400};
    const wren::Rect infiniteContent{40, 30, infinity, 400};
    const std::vector<wren::Point> fine{{0.25, 0.25}, {0.5, 0.5}};
    const std::vector<wren::Point> withNan{{0.25, 0.25}, {nan, 0.5}};
    // Each maker keeps its own copy of the points, because it runs after this function has
    // returned and its locals are gone.
    const auto line = [](std::vector<wren::Point> points) {
        return [points] { return std::make_unique<LineEntity>(1000, points); };
    };
    const auto path = [](std::vector<wren::Point> points) {
        return [points] { return std::make_unique<PathEntity>(1, points); };
    };
    const auto rect = [](wren::Rect r) { return [r] { return std::make_unique<RectEntity>(1000, r, true); }; };
    const auto text = [](wren::Point origin, wren::Size size) {
        return [origin, size] { return std::make_unique<TextEntity>(1000, "Text", origin, size, 20); };
    };
    // The value 1e308 is itself finite, but multiplied by the content width of 600 it exceeds the
    // largest double and becomes infinite. Checking only the stored fractions would miss that row.
    return {
        {"line, content not a number", line(fine), nanContent},
        {"line, infinite content", line(fine), infiniteContent},
        {"line, a point not a number", line(withNan), good},
        {"line, a point too far for the overlay", line({{0.25, 0.25}, {1e308, 0.5}}), good},
        {"path, content not a number", path(fine), nanContent},
        {"path, a point not a number", path(withNan), good},
        {"rectangle, content not a number", rect({0.25, 0.25, 0.5, 0.5}), nanContent},
        {"rectangle, infinite width", rect({0.25, 0.25, infinity, 0.5}), good},
        {"rectangle, origin not a number", rect({nan, 0.25, 0.5, 0.5}), good},
        {"text, content not a number", text({0.25, 0.25}, {100, 40}), nanContent},
        {"text, origin not a number", text({0.25, nan}, {100, 40}), good},
        {"text, infinite size", text({0.25, 0.25}, {infinity, 40}), good},
    };
}

TEST(EntityGeometryTest, ValuesOrContentThatAreNotFiniteDrawNothingAndAreNeverHit)
{
    // On the good content (190, 130) is the fraction 0.25 and (340, 230) the fraction 0.5, so
    // these probes sit where the sound parts of an entity would be. The NaN probe checks that a
    // bad pointer position hits nothing either.
    const wren::Point probes[] = {{190, 130}, {340, 230}, {300, 200}, {195, 135}, {0, 0}, {nan, nan}};
    for (const BrokenCase& c : brokenCases()) {
        FakeEntityHost host;
        const std::unique_ptr<BaseEntity> entity = c.make();
        layOut(*entity, c.content);
        RecordingEntityPainter painter;
        // The dirty rectangle spans the whole 800 x 600 overlay, so an empty record does not come
        // from drawing outside it.
        entity->draw(painter, {0, 0, 800, 600});
        EXPECT_TRUE(painter.calls.empty()) << c.name;
        for (const wren::Point& probe : probes) EXPECT_EQ(entity->hitTest(probe), std::nullopt) << c.name;
        // Nothing to grab or to click: the value stays as it was.
        const EntityValue before = entity->value();
        entity->beginMove(Anchor::inside, host, {190, 130});
        entity->move(Anchor::inside, 10, 10);
        entity->endMove(Anchor::inside, host, {200, 140});
        // This is a double click in free space within the good content, which would add a point to
        // a sound path. Here it has to be refused.
        EXPECT_FALSE(entity->handleClick({2, {}}, host, {300, 200})) << c.name;
        EXPECT_FALSE(entity->mouseUp({2, {}}, host, {300, 200})) << c.name;
        EXPECT_TRUE(host.shown.empty()) << c.name;
        EXPECT_TRUE(sameValue(entity->value(), before)) << c.name;
        // Only the text entity has an editor to look at. After the double click and the mouse
        // release it must still not have one.
        if (auto* text = dynamic_cast<TextEntity*>(entity.get())) {
            EXPECT_EQ(text->textfield(), nullptr) << c.name;
        }
    }
}

TEST(EntityGeometryTest, HandlesAreElevenPointSquaresThatHoldTheirLowerEdgesOnly)
{
    // The square starts 5 points before its point and is 11 wide, so it runs from 95 up to 106 and
    // its centre is 100.5. This is the half point by which drawn lines are off.
    const wren::Rect handle = EntityGeometry::handle({100, 50});
    EXPECT_EQ(handle, (wren::Rect{95, 45, 11, 11}));
    struct Case {
        wren::Point point;
        bool inside;
    } cases[] = {{{95, 45}, true}, {{105.9, 55.9}, true}, {{106, 50}, false}, {{100, 56}, false}, {{94.9, 50}, false}};
    for (const Case& c : cases) EXPECT_EQ(EntityGeometry::contains(handle, c.point), c.inside) << c.point.x << ", " << c.point.y;
    // With a width of 0 no x can be at least 10 and below 10, so even a point on the left edge is
    // outside.
    EXPECT_FALSE(EntityGeometry::contains({10, 10, 0, 5}, {10, 12}));
}

} // namespace
} // namespace corvane
