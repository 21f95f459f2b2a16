/*
 * Checks how the attributes of a snapshot's image are read from JSON and written back. Text is
 * decoded into a record, where a missing member takes its default and a malformed one fails the
 * whole record with the path to it. Records are also encoded to check which keys are written, in
 * what order, and that reading them again changes nothing. The nested shadow, border and effects
 * records follow the same rules at their own level.
 */
#include "CorvaneCore/model/snapshot/ImageAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <QImage>

namespace corvane {
namespace {

using namespace corvane::testing;

TEST(ImageAttributesCoding, EmptyObjectReadsAsDefaults)
{
    const auto attributes = decodedOrDefault<ImageAttributes>("{}");
    EXPECT_FALSE(attributes.image.has_value());
    EXPECT_EQ(attributes.padding, Padding(0));
    EXPECT_FALSE(attributes.drawShadow);
    EXPECT_EQ(attributes.shadowAttributes.color.hexString(), "#000000FF");
    EXPECT_EQ(attributes.shadowAttributes.size, 0);
    EXPECT_EQ(attributes.shadowAttributes.blur, 0);
    EXPECT_EQ(attributes.borderAttributes.color.hexString(), "#000000FF");
    EXPECT_EQ(attributes.borderAttributes.width, 0);
    EXPECT_EQ(attributes.borderAttributes.unit, ValueUnit::pixel);
    EXPECT_EQ(attributes.borderAttributes.cornerRadius, 0);
    EXPECT_EQ(attributes.imageEffectsAttributes.rotation, 0);
    EXPECT_EQ(attributes.imageEffectsAttributes.perpectivePoint, (wren::Point{0, 0}));
}

TEST(ImageAttributesCoding, DefaultsWriteFiveKeysWithoutImageAndReadBack)
{
    // The image key is left out, not written as null, while there is no image. The list is
    // compared in order, so the order in which the keys are written is part of the check.
    const Json json = encodedOrNull(ImageAttributes{});
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"padding", "drawShadow", "shadowAttributes", "borderAttributes",
                                                      "imageEffectsAttributes"}));
    EXPECT_EQ(json["imageEffectsAttributes"], Json::parse(R"({"rotation":0,"perpectivePoint":[0,0]})"));
    expectStableRoundTrip(ImageAttributes{});
    expectStableRoundTrip(ImageEffectsAttributes{});
}

// A nested object that gives only some members does not blank the rest: with size 8 alone, the
// shadow keeps its opaque black colour and its zero angle and blur.
TEST(ImageAttributesCoding, NestedRecordsStartFromTheirOwnDefaults)
{
    const auto attributes =
        decodedOrDefault<ImageAttributes>(R"({"drawShadow":true,"shadowAttributes":{"size":8},"imageEffectsAttributes":{"rotation":45}})");
    EXPECT_TRUE(attributes.drawShadow);
    EXPECT_EQ(attributes.shadowAttributes.size, 8);
    EXPECT_EQ(attributes.shadowAttributes.color.hexString(), "#000000FF");
    EXPECT_EQ(attributes.shadowAttributes.angle, 0);
    EXPECT_EQ(attributes.shadowAttributes.blur, 0);
    EXPECT_EQ(attributes.imageEffectsAttributes.rotation, 45);
    EXPECT_EQ(attributes.imageEffectsAttributes.perpectivePoint, (wren::Point{0, 0}));
}

// The stored key is spelled "perpectivePoint". Under the usual spelling the value is skipped
// without an error and the point stays at (0, 0), so changing the key would silently drop the tilt
// of stored records.
TEST(ImageAttributesCoding, TiltIsReadOnlyUnderItsStoredKey)
{
    EXPECT_EQ(decodedOrDefault<ImageEffectsAttributes>(R"({"perpectivePoint":[0.5,-1]})").perpectivePoint,
              (wren::Point{0.5, -1}));
    EXPECT_EQ(decodedOrDefault<ImageEffectsAttributes>(R"({"perspectivePoint":[0.5,-1]})").perpectivePoint,
              (wren::Point{0, 0}));
}

TEST(ImageAttributesCoding, ImageIsAbsentUntilGivenAndThenKept)
{
    // Null counts as absent, just like a missing key.
    const auto missing = decodedOrDefault<ImageAttributes>(R"({"image":null})");
    EXPECT_FALSE(missing.image.has_value());

    const auto empty = decodedOrDefault<ImageAttributes>(R"({"image":""})");
    // An image can be present and yet hold no picture. It is then written as an empty object and
    // not left out, which keeps it distinct from an absent image, and it comes before the other
    // keys.
    ASSERT_TRUE(empty.image.has_value());
    EXPECT_FALSE(empty.image->hasPicture());
    const Json written = encodedOrNull(empty);
    EXPECT_EQ(written["image"], Json::object());
    EXPECT_EQ(keysOf(written).front(), "image");

    // Width and height differ so that a swap of the two would show after the round trip.
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ImageAttributes withPicture;
    withPicture.image = Image(picture);
    const auto read = decodeJson<ImageAttributes>(encodedOrNull(withPicture));
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->image && read->image->hasPicture());
    EXPECT_EQ(read->image->picture->size(), QSize(3, 2));
}

TEST(ImageAttributesCoding, DefaultPresetImageAttributesRead)
{
    const auto attributes = decodedOrDefault<ImageAttributes>(
        R"({"padding":{"top":96.068872379351262,"leading":96.068872379351262,"bottom":96.068872379351262,)"
        R"("trailing":96.068872379351262},"borderAttributes":{"cornerRadius":12.695436477661131},)"
        R"("shadowAttributes":{"color":"#4C4C4C"},"drawShadow":false})");
    // Four equal sides match the padding built from a single value. The comparison is exact, as
    // the same decimal text reads as the same double on both sides.
    EXPECT_EQ(attributes.padding, Padding(96.068872379351262));
    EXPECT_EQ(attributes.borderAttributes.cornerRadius, 12.695436477661131);
    // A colour of six digits is read as opaque, and its alpha is written out as FF.
    EXPECT_EQ(attributes.shadowAttributes.color.hexString(), "#4C4C4CFF");
    EXPECT_FALSE(attributes.drawShadow);
    EXPECT_EQ(attributes.imageEffectsAttributes.rotation, 0);
    EXPECT_EQ(attributes.imageEffectsAttributes.perpectivePoint, (wren::Point{0, 0}));
}

// Values are not converted: 1 is no boolean, "45" no number, and a single number no padding.
// Offsets and points need both of their coordinates. The path joins the member names with dots and
// stops at the member itself, without an index into its array.
TEST(ImageAttributesCoding, MalformedMembersAtAnyDepthFailTheRecord)
{
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"drawShadow":1})", "drawShadow"},
             {R"({"padding":10})", "padding"},
             {R"({"shadowAttributes":{"offset":[2]}})", "shadowAttributes.offset"},
             {R"({"borderAttributes":{"width":"1"}})", "borderAttributes.width"},
             {R"({"imageEffectsAttributes":{"rotation":"45"}})", "imageEffectsAttributes.rotation"},
             {R"({"imageEffectsAttributes":{"perpectivePoint":[1]}})", "imageEffectsAttributes.perpectivePoint"},
         })
        EXPECT_EQ(decodeFailurePath<ImageAttributes>(text), path) << text;
}

} // namespace
} // namespace corvane
