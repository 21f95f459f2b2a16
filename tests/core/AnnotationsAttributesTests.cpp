/*
 * Checks the JSON form of annotation records and the hash that stands for an annotation's look.
 * Missing keys read as defaults, but a malformed member at any depth fails the whole record, and
 * the error carries the path to it; numbers that are not finite fail the write in the same way.
 * The hash tests start from one sample annotation, change one thing at a time and state whether
 * the hash may change. Position, times and border unit are left out of the hash for a rectangle,
 * while a line counts its whole geometry.
 */
#include "CorvaneCore/model/snapshot/AnnotationsAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace corvane {
namespace {

using namespace corvane::testing;

TEST(AnnotationAttributesCoding, DefaultsWriteAllNineKeysAndReadBack)
{
    const Json json = encodedOrNull(AnnotationAttributes{});
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"type", "start", "duration", "values", "text", "font",
                                                       "borderAttributes", "color", "properties"}));
    EXPECT_EQ(json["type"], "none");
    EXPECT_EQ(json["start"], Json::parse(R"({"value":0,"timeScale":1})"));
    EXPECT_EQ(json["values"], Json::array());
    EXPECT_EQ(json["text"], "");
    EXPECT_EQ(json["properties"], Json::object());
    // The default colour is opaque black. It is written with its alpha, so the text has eight
    // digits even when the colour is fully opaque.
    EXPECT_EQ(json["color"], "#000000FF");
    EXPECT_EQ(json["font"]["color"], "#000000FF");
    EXPECT_EQ(json["borderAttributes"]["color"], "#000000FF");
    expectStableRoundTrip(AnnotationAttributes{});
}

TEST(AnnotationsAttributesCoding, EmptyObjectsReadAsDefaults)
{
    const auto annotations = decodedOrDefault<AnnotationsAttributes>("{}");
    EXPECT_FALSE(annotations.hasAnnotations);
    EXPECT_TRUE(annotations.annotations.empty());
    EXPECT_FALSE(annotations.redactionAttributes.hideEmail);
    EXPECT_EQ(keysOf(encodedOrNull(annotations)),
              (std::vector<std::string>{"hasAnnotations", "annotations", "redactionAttributes"}));
    EXPECT_EQ(encodedOrNull(RedactionAttributes{}), Json::parse(R"({"hideEmail":false})"));

    const auto annotation = decodedOrDefault<AnnotationAttributes>("{}");
    EXPECT_EQ(annotation.type, AnnotationType::none);
    EXPECT_EQ(annotation.start, MediaTime::zero());
    EXPECT_EQ(annotation.duration, MediaTime::zero());
    EXPECT_TRUE(annotation.values.empty());
    EXPECT_EQ(annotation.font.size, 0);
}

TEST(AnnotationAttributesCoding, ValuesKeepTheirCountAndTypesTheirText)
{
    // Three values are kept as three, although an ellipse is described by four elsewhere, and
    // values below 0 or above 1 are not clamped. The start gives no timeScale, which is allowed.
    const auto annotation = decodedOrDefault<AnnotationAttributes>(
        R"({"type":"ellipse","values":[0.4,-0.5,1.5],"text":"hi","properties":{"k":"v"},"start":{"value":-3}})");
    EXPECT_EQ(annotation.type, AnnotationType::ellipse);
    EXPECT_EQ(annotation.values, (std::vector<double>{0.4, -0.5, 1.5}));
    EXPECT_EQ(annotation.properties, (std::map<std::string, std::string>{{"k", "v"}}));
    EXPECT_EQ(annotation.start.value, -3);
    expectStableRoundTrip(annotation);

    // Goes through what allCases returns, so a type added there is covered without a change here.
    for (const auto type : allCases<AnnotationType>())
        EXPECT_EQ(decodedOrDefault<AnnotationAttributes>(R"({"type":")" + std::string(toText(type)) + R"("})").type,
                  type);
}

TEST(AnnotationsAttributesCoding, MalformedMembersAtAnyDepthFailTheRecord)
{
    // Paths join members with dots and put array indices, counted from 0, in brackets. Numbers do
    // not pass for booleans, nor strings for numbers. A time that is present must have its value,
    // though it may leave out timeScale, and timeScale has to be a whole number.
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"hasAnnotations":1})", "hasAnnotations"},
             {R"({"annotations":[{"type":"arrow"}]})", "annotations[0].type"},
             {R"({"annotations":[{},{"values":[0.1,"0.2"]}]})", "annotations[1].values[1]"},
             {R"({"annotations":[{"start":{"timeScale":600}}]})", "annotations[0].start.value"},
             {R"({"annotations":[{"duration":{"value":1,"timeScale":0.5}}]})", "annotations[0].duration.timeScale"},
             {R"({"annotations":[{"font":{"traits":["Bold"]}}]})", "annotations[0].font.traits[0]"},
             {R"({"annotations":[{"borderAttributes":{"width":"2"}}]})", "annotations[0].borderAttributes.width"},
             {R"({"annotations":[{"properties":{"k":1}}]})", "annotations[0].properties.k"},
             {R"({"annotations":[{"text":7}]})", "annotations[0].text"},
             {R"({"redactionAttributes":{"hideEmail":0}})", "redactionAttributes.hideEmail"},
         })
        EXPECT_EQ(decodeFailurePath<AnnotationsAttributes>(text), path) << text;
}

TEST(AnnotationsAttributesCoding, NonFiniteNumbersFailTheWrite)
{
    AnnotationsAttributes annotations;
    // Two entries are made so that the error has to name the second one; its path shows that the
    // index is the real position in the list.
    annotations.annotations.resize(2);
    annotations.annotations[1].values = {0.1, std::numeric_limits<double>::infinity()};
    auto json = encodeValue(annotations);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "annotations[1].values[1]");

    // The infinite value is removed first, so the second write can fail only because of the font
    // size.
    annotations.annotations[1].values.clear();
    annotations.annotations[0].font.size = std::numeric_limits<double>::quiet_NaN();
    json = encodeValue(annotations);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "annotations[0].font.size");
}

// Every call builds the same annotation from scratch, which lets the hash test compare two that
// share no objects. The fields that the cases change start with a value other than the
// replacement, so each change is a real one.
AnnotationAttributes sampleAnnotation(AnnotationType type)
{
    AnnotationAttributes annotation;
    annotation.type = type;
    annotation.values = {0.4, 0.5, 0.3, 0.3};
    annotation.text = "Note";
    annotation.font.name = "DejaVuSans";
    annotation.font.size = 18;
    annotation.font.traits = {FontTrait::bold};
    annotation.borderAttributes.width = 2;
    annotation.borderAttributes.color = Color::hex("#FF0000");
    annotation.color = Color::hex("#FFFF0080");
    annotation.properties = {{"arrow", "end"}, {"layer", "2"}};
    return annotation;
}

// The name becomes part of the test name and so may hold only letters, digits and underscores. The
// change is applied to a copy of the sample, and sameLook says whether the hash must stay the
// same.
struct HashCase {
    const char* name;
    AnnotationType type;
    std::function<void(AnnotationAttributes&)> change;
    bool sameLook;
};

class AnnotationLookHashTest : public ::testing::TestWithParam<HashCase> {};

TEST_P(AnnotationLookHashTest, HashesAlikeExactlyWhenTheLookIsAlike)
{
    const AnnotationAttributes original = sampleAnnotation(GetParam().type);
    AnnotationAttributes changed = original;
    GetParam().change(changed);
    // Compares in both directions: where the look differs the hashes must differ too. Unequal
    // hashes are not guaranteed for unequal input in general, so a change to the hash function
    // could fail a case through a plain collision.
    EXPECT_EQ(original.hashValue() == changed.hashValue(), GetParam().sameLook);
    // Equal annotations built apart hash alike: nothing but their values goes into the hash.
    AnnotationAttributes again = sampleAnnotation(GetParam().type);
    GetParam().change(again);
    EXPECT_EQ(again.hashValue(), changed.hashValue());
}

// For types that start with a position the first two values are skipped and the rest count, along
// with how many there are: an added 0 changes the hash. The border unit is ignored here, yet
// AnnotationImageKey tells it apart, so an equal hash does not mean an equal cache key. The
// swapped property shows that a key and its value are not interchangeable.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnnotationLookHashTest,
    ::testing::Values(
        // The position of the types that start with one is left out.
        HashCase{"rectangleMoved", AnnotationType::rectangle, [](auto& a) { a.values[0] = 0.1, a.values[1] = 0.9; }, true},
        HashCase{"textMoved", AnnotationType::text, [](auto& a) { a.values[1] = 0.2; }, true},
        HashCase{"rectangleResized", AnnotationType::rectangle, [](auto& a) { a.values[2] = 0.6; }, false},
        HashCase{"extraValue", AnnotationType::ellipse, [](auto& a) { a.values.push_back(0); }, false},
        // Lines and drawings hash their whole geometry.
        HashCase{"lineStartMoved", AnnotationType::line, [](auto& a) { a.values[0] = 0.41; }, false},
        HashCase{"drawingMoved", AnnotationType::draw, [](auto& a) { a.values[1] = 0.51; }, false},
        // Not part of the look.
        HashCase{"times", AnnotationType::rectangle, [](auto& a) { a.start = {3, 1}, a.duration = {60, 600}; }, true},
        HashCase{"borderUnit", AnnotationType::rectangle, [](auto& a) { a.borderAttributes.unit = ValueUnit::proportionnal; }, true},
        HashCase{"repeatedTrait", AnnotationType::text, [](auto& a) { a.font.traits = {FontTrait::bold, FontTrait::bold}; }, true},
        // Everything else is.
        HashCase{"type", AnnotationType::rectangle, [](auto& a) { a.type = AnnotationType::ellipse; }, false},
        HashCase{"text", AnnotationType::text, [](auto& a) { a.text = "Notes"; }, false},
        HashCase{"fill", AnnotationType::text, [](auto& a) { a.color = Color::hex("#FFFF0081"); }, false},
        HashCase{"fontName", AnnotationType::text, [](auto& a) { a.font.name = "DejaVuSerif"; }, false},
        HashCase{"fontSize", AnnotationType::text, [](auto& a) { a.font.size = 19; }, false},
        HashCase{"fontColor", AnnotationType::text, [](auto& a) { a.font.color = Color::hex("#010101"); }, false},
        HashCase{"fontTraits", AnnotationType::text, [](auto& a) { a.font.traits = {FontTrait::bold, FontTrait::italic}; }, false},
        HashCase{"noTraits", AnnotationType::text, [](auto& a) { a.font.traits.clear(); }, false},
        HashCase{"cornerRadius", AnnotationType::rectangle, [](auto& a) { a.borderAttributes.cornerRadius = 1; }, false},
        HashCase{"strokeWidth", AnnotationType::rectangle, [](auto& a) { a.borderAttributes.width = 3; }, false},
        HashCase{"strokeColor", AnnotationType::line, [](auto& a) { a.borderAttributes.color = Color::hex("#00FF00"); }, false},
        HashCase{"propertyValue", AnnotationType::rectangle, [](auto& a) { a.properties["layer"] = "3"; }, false},
        HashCase{"propertyKeyAndValueSwapped", AnnotationType::rectangle,
                 [](auto& a) { a.properties = {{"end", "arrow"}, {"layer", "2"}}; }, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The two zeros compare equal but differ in their sign bit, so hashing the raw bytes would give
// equal annotations different hashes. A line is used because all of its values enter the hash.
TEST(AnnotationLookHash, NegativeZeroHashesAsZero)
{
    AnnotationAttributes positive = sampleAnnotation(AnnotationType::line);
    AnnotationAttributes negative = positive;
    positive.values[2] = 0.0;
    negative.values[2] = -0.0;
    EXPECT_EQ(positive.hashValue(), negative.hashValue());
}

// The order in which traits are listed does not count. The repeatedTrait case above covers the
// other half of a set, that duplicates do not count either.
TEST(AnnotationLookHash, TraitsCountAsASet)
{
    AnnotationAttributes first = sampleAnnotation(AnnotationType::text);
    AnnotationAttributes second = first;
    first.font.traits = {FontTrait::bold, FontTrait::italic};
    second.font.traits = {FontTrait::italic, FontTrait::bold};
    EXPECT_EQ(first.hashValue(), second.hashValue());
}

// Text skips two position values, but here there is only one. The skip has to stop at the end of
// the list, which leaves no geometry to hash, the same as for an empty list.
TEST(AnnotationLookHash, ShortGeometryDoesNotReachPastTheValues)
{
    AnnotationAttributes annotation = sampleAnnotation(AnnotationType::text);
    annotation.values = {0.4};
    AnnotationAttributes empty = annotation;
    empty.values.clear();
    EXPECT_EQ(annotation.hashValue(), empty.hashValue());
}

} // namespace
} // namespace corvane
