/*
 * Tests the value types that describe a picture laid inside an outer frame shape with inner
 * shapes. The first groups build shapes from rectangles or point lists and compare corners,
 * rectangle and bounding box; the next check when an overlay counts as defined and how its shapes
 * are clamped to the picture size. The coding tests send overlays through JSON and back, and check
 * the path reported when a read or write fails. Each test builds its own values, so no state or
 * order links them.
 */
#include "CorvaneCore/model/snapshot/OverlayAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <QImage>

#include <limits>

namespace corvane {
namespace {

using namespace corvane::testing;

// Members follow the order in which a four-point list fills a shape, so one brace list can serve
// as both input and expectation. An empty {} value-initialises all four corners.
struct Corners {
    wren::Point bottomLeft, topLeft, topRight, bottomRight;
};

void expectCorners(const OverlayShape& shape, const Corners& expected)
{
    EXPECT_EQ(shape.bottomLeft, expected.bottomLeft);
    EXPECT_EQ(shape.topLeft, expected.topLeft);
    EXPECT_EQ(shape.topRight, expected.topRight);
    EXPECT_EQ(shape.bottomRight, expected.bottomRight);
}

TEST(OverlayShapeGeometry, RectangleGivesTheCornersOfItsStandardisedEdges)
{
    const Corners upright{{10, 20}, {10, 60}, {40, 60}, {40, 20}};
    // Both rectangles have the same edges: 40 - 30 = 10 and 60 - 40 = 20. Y grows upwards here, so
    // the top corners carry 60 and the bottom ones 20.
    for (const wren::Rect& rect : {wren::Rect(10, 20, 30, 40), wren::Rect(40, 60, -30, -40)}) {
        const OverlayShape shape(rect);
        expectCorners(shape, upright);
        EXPECT_EQ(shape.rect(), wren::Rect(10, 20, 30, 40));
        EXPECT_EQ(shape.boundingBox(), wren::Rect(10, 20, 30, 40));
    }
}

TEST(OverlayShapeGeometry, RectIgnoresTopRightWhileBoundingBoxHoldsEveryCorner)
{
    // rect() starts at bottomLeft, takes its width from bottomRight.x (50 - 0) and its height from
    // topLeft.y (50 - 0). The box spans x 0 to 60 and y -5 to 50, hence the height 55.
    const OverlayShape shape(std::vector<wren::Point>{{0, 0}, {10, 50}, {60, 40}, {50, -5}});
    EXPECT_EQ(shape.rect(), wren::Rect(0, 0, 50, 50));
    EXPECT_EQ(shape.boundingBox(), wren::Rect(0, -5, 60, 55));

    // With the corners swapped over, rect() keeps the sign: 10 - 50 = -40 both ways. Standardising
    // happens when a shape is built from a rectangle, not when it is read back.
    const OverlayShape crossed(std::vector<wren::Point>{{50, 50}, {50, 10}, {0, 0}, {10, 50}});
    EXPECT_EQ(crossed.rect(), wren::Rect(50, 50, -40, -40));

    const OverlayShape point(std::vector<wren::Point>{{7, 8}, {7, 8}, {7, 8}, {7, 8}});
    EXPECT_EQ(point.boundingBox(), wren::Rect(7, 8, 0, 0));
}

TEST(OverlayShapeGeometry, OnlyFourPointsSetTheCorners)
{
    const std::vector<wren::Point> four{{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    expectCorners(OverlayShape(four), {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    EXPECT_EQ(OverlayShape(four).points(), four);

    // Too few, too many and no points are all refused whole: the constructor leaves default
    // corners, and setPoints keeps the earlier ones instead of filling in part of them.
    for (const auto& other : {std::vector<wren::Point>{{1, 2}, {3, 4}, {5, 6}},
                              std::vector<wren::Point>{{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}},
                              std::vector<wren::Point>{}}) {
        expectCorners(OverlayShape(other), {});
        OverlayShape shape(four);
        shape.setPoints(other);
        EXPECT_EQ(shape.points(), four) << other.size() << " points changed the shape";
    }
}

TEST(OverlayShapeGeometry, SettingTheRectKeepsTheBorder)
{
    OverlayShape shape;
    shape.borderAttributes.cornerRadius = 12;
    // Replacing the corners must not reset styling that was set beforehand.
    shape.setRect({0, 0, 5, 5});
    expectCorners(shape, {{0, 0}, {0, 5}, {5, 5}, {5, 0}});
    EXPECT_EQ(shape.borderAttributes.cornerRadius, 12);
}

TEST(OverlayAttributesDefinition, NeedsPictureOuterRectAndAnInnerShape)
{
    OverlayAttributes overlay;
    EXPECT_FALSE(overlay.isDefined());

    QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    overlay.image = Image(picture);
    overlay.outerShape = OverlayShape(wren::Rect(0, 0, 100, 100));
    EXPECT_FALSE(overlay.isDefined());
    overlay.innerShapes.push_back(OverlayShape(wren::Rect(10, 10, 50, 50)));
    EXPECT_TRUE(overlay.isDefined());

    overlay.innerShapes.clear();
    EXPECT_FALSE(overlay.isDefined());
    overlay.innerShapes.emplace_back();
    overlay.outerShape = OverlayShape();
    EXPECT_FALSE(overlay.isDefined());
    overlay.outerShape = OverlayShape(wren::Rect(0, 0, 100, 100));
    // An image object without a picture and, below, no image object at all are separate states of
    // the optional; neither makes the overlay defined.
    overlay.image = Image();
    EXPECT_FALSE(overlay.isDefined());
    overlay.image.reset();
    EXPECT_FALSE(overlay.isDefined());
}

TEST(OverlayAttributesDefinition, ShapesAreClampedIntoThePictureAndShapesThatAreNoNumbersLeftOut)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    OverlayAttributes overlay;
    // Each coordinate is clamped on its own, x to 0..100 and y to 0..50 for the picture below. So
    // (40, 1e300) becomes (40, 50) and (1e5, 10) becomes (100, 10).
    OverlayShape outer(std::vector<wren::Point>{{-1e5, -5}, {-1e5, 1e5}, {40, 1e300}, {1e5, 10}});
    outer.borderAttributes.cornerRadius = 7;
    overlay.outerShape = outer;
    OverlayShape unreadable(wren::Rect(1, 1, 2, 2));
    // A single NaN coordinate is enough to drop the whole inner shape, as it has no nearest
    // position in the picture.
    unreadable.topRight.y = nan;
    // The second shape spans x from 10 to far right and y from far below up to 20, which clamps to
    // x 10..100 and y 0..20.
    overlay.innerShapes = {unreadable, OverlayShape(wren::Rect(10, 20, 1e9, -1e9))};
    EXPECT_EQ(overlay.clampedToPicture().outerShape.points(), outer.points()) << "without a picture nothing changes";

    QImage picture(100, 50, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    overlay.image = Image(picture);
    const OverlayAttributes clamped = overlay.clampedToPicture();
    expectCorners(clamped.outerShape, {{0, 0}, {0, 50}, {40, 50}, {100, 10}});
    EXPECT_EQ(clamped.outerShape.borderAttributes.cornerRadius, 7);
    ASSERT_EQ(clamped.innerShapes.size(), 1u);
    EXPECT_EQ(clamped.innerShapes[0].boundingBox(), wren::Rect(10, 0, 90, 20));

    // Infinity is not treated as a very large number: 1e300 was clamped above, but this empties
    // the outer shape, and the overlay stops being defined even without clamping first.
    overlay.outerShape.bottomLeft.x = std::numeric_limits<double>::infinity();
    expectCorners(overlay.clampedToPicture().outerShape, {});
    EXPECT_FALSE(overlay.isDefined());
}

TEST(OverlayAttributesCoding, DefaultsWriteEveryKeyAndReadBack)
{
    const Json json = encodedOrNull(OverlayAttributes{});
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"image", "outerShape", "innerShapes", "backColor"}));
    // A missing picture is written as an empty object, not as null or an absent key.
    EXPECT_EQ(json["image"], Json::object());
    EXPECT_EQ(json["innerShapes"], Json::array());
    EXPECT_EQ(json["backColor"], "#000000FF");
    EXPECT_EQ(keysOf(json["outerShape"]),
              (std::vector<std::string>{"bottomLeft", "topLeft", "topRight", "bottomRight", "borderAttributes"}));
    expectStableRoundTrip(OverlayAttributes{});
}

TEST(OverlayAttributesCoding, MissingOrNullImageReadsAsAnImageWithoutPicture)
{
    // Even text that is no picture leaves the record readable, unlike malformed shapes or colours,
    // which fail it.
    for (const char* text : {"{}", R"({"image":null})", R"({"image":{}})", R"({"image":"not a picture"})"}) {
        const auto overlay = decodedOrDefault<OverlayAttributes>(text);
        ASSERT_TRUE(overlay.image.has_value()) << text;
        EXPECT_FALSE(overlay.image->hasPicture()) << text;
        EXPECT_TRUE(overlay.innerShapes.empty());
        EXPECT_EQ(overlay.backColor.hexString(), "#000000FF");
    }
}

TEST(OverlayAttributesCoding, ShapesAndPictureSurviveTheRoundTrip)
{
    OverlayAttributes overlay;
    QImage picture(3, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    overlay.image = Image(picture);
    overlay.outerShape = OverlayShape(wren::Rect(0, 0, 3, 2));
    // These corners form no upright rectangle, so storing just rect() would lose them; each point
    // has to be written separately.
    OverlayShape inner(std::vector<wren::Point>{{0, 0}, {1, 2}, {3, 2}, {2, -1}});
    inner.borderAttributes.cornerRadius = 4;
    overlay.innerShapes = {inner, OverlayShape(wren::Rect(1, 1, 1, 1))};
    overlay.backColor = Color::hex("#11223344");

    const auto again = decodeJson<OverlayAttributes>(encodedOrNull(overlay));
    ASSERT_TRUE(again.has_value());
    ASSERT_TRUE(again->image && again->image->hasPicture());
    EXPECT_EQ(again->image->picture->size(), QSize(3, 2));
    EXPECT_EQ(again->outerShape.rect(), wren::Rect(0, 0, 3, 2));
    ASSERT_EQ(again->innerShapes.size(), 2U);
    EXPECT_EQ(again->innerShapes[0].points(), inner.points());
    EXPECT_EQ(again->innerShapes[0].borderAttributes.cornerRadius, 4);
    EXPECT_EQ(again->backColor.hexString(), "#11223344");
}

TEST(OverlayAttributesCoding, MalformedMembersAtAnyDepthFailTheRecord)
{
    // Paths join members with dots and count array elements from zero. A point that is too short
    // is reported at the point itself, a wrong element at its own index. The empty shape before
    // the bad one is accepted, so the failure lands on index 1.
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"outerShape":{"topLeft":[1]}})", "outerShape.topLeft"},
             {R"({"outerShape":[]})", "outerShape"},
             {R"({"innerShapes":[{},{"bottomRight":[1,"2"]}]})", "innerShapes[1].bottomRight[1]"},
             {R"({"innerShapes":[{"borderAttributes":{"unit":"points"}}]})", "innerShapes[0].borderAttributes.unit"},
             {R"({"innerShapes":{}})", "innerShapes"},
             {R"({"backColor":0})", "backColor"},
         })
        EXPECT_EQ(decodeFailurePath<OverlayAttributes>(text), path) << text;
}

TEST(OverlayAttributesCoding, ExtraPointCoordinatesAndUnknownKeysAreIgnored)
{
    // Coordinates past the second are dropped, whereas a point with fewer than two fails the read.
    const auto shape = decodedOrDefault<OverlayShape>(R"({"topRight":[1,2,3],"label":"x"})");
    EXPECT_EQ(shape.topRight, (wren::Point{1, 2}));
}

TEST(OverlayAttributesCoding, NonFiniteCornerFailsTheWrite)
{
    OverlayAttributes overlay;
    overlay.innerShapes.emplace_back();
    // JSON has no number for NaN. Clamping would leave such a shape out, but encoding fails the
    // whole overlay and names the coordinate, with index 0 for x.
    overlay.innerShapes[0].topRight.x = std::numeric_limits<double>::quiet_NaN();
    const auto json = encodeValue(overlay);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "innerShapes[0].topRight[0]");
}

} // namespace
} // namespace corvane
