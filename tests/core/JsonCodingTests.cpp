/*
 * Tests the JSON coding layer with two small records, Inner and Sample, that are coded the way a
 * real record would be. Their decodeValue functions list the members on a KeyedReader and their
 * encodeValue functions on a KeyedWriter, and finish gives the value or the error. The tests cover
 * which JSON forms read, which error and path a bad member gives, and the exact text that is
 * written.
 */
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvane {
namespace {

enum class Shade { light, dark };

struct Inner {
    double size = 13;
    std::int32_t count = 2;
    bool operator==(const Inner&) const = default;
};

// Has one member for each kind of value the coding supports, with defaults that differ from zero
// or empty where a test must see that a default was kept.
struct Sample {
    bool flag = true;
    double length = 1.5;
    std::int32_t number = 7;
    std::uint64_t unsignedNumber = 3;
    std::string text = "text";
    Shade shade = Shade::light;
    wren::Point point{1, 2};
    wren::Rect rect{0, 0, 4, 3};
    std::optional<std::string> note;
    Inner inner{20, 5}; // differs from Inner's own defaults on purpose
    std::vector<Inner> list;
    std::int64_t required = 0;
};

} // namespace

// A specialization has to stand in a namespace that encloses the template, so the unnamed
// namespace is closed for it and opened again below. The texts follow the order of the
// enumerators: light first, dark second.
template <>
struct EnumTexts<Shade> {
    static constexpr std::array texts{std::string_view("light"), std::string_view("dark")};
};

namespace {

// Declared beside Inner because the coding templates, included earlier, find this overload through
// the namespace of their argument.
DecodeStatus decodeValue(const Json& json, Inner& value)
{
    KeyedReader in(json);
    in("size", value.size)("count", value.count);
    // The chained calls return no status of their own; a failure in one of them comes out here.
    return in.finish();
}

Encoded encodeValue(const Inner& value)
{
    KeyedWriter out;
    out("size", value.size)("count", value.count);
    // Finishing uses up the writer, hence the move; the writer must not be used afterwards.
    return std::move(out).finish();
}

DecodeStatus decodeValue(const Json& json, Sample& value)
{
    KeyedReader in(json);
    in("flag", value.flag)("length", value.length)("number", value.number)("unsignedNumber", value.unsignedNumber);
    in("text", value.text)("shade", value.shade)("point", value.point)("rect", value.rect)("note", value.note);
    // Only the last member is read with required, so it alone may not be missing or null. The
    // others then keep the value they came in with.
    in("inner", value.inner)("list", value.list).required("required", value.required);
    return in.finish();
}

Encoded encodeValue(const Sample& value)
{
    KeyedWriter out;
    out("flag", value.flag)("length", value.length)("number", value.number)("unsignedNumber", value.unsignedNumber);
    out("text", value.text)("shade", value.shade)("point", value.point)("rect", value.rect)("note", value.note);
    out("inner", value.inner)("list", value.list)("required", value.required);
    return std::move(out).finish();
}

std::expected<Sample, DecodingError> read(const std::string& members)
{
    // Adds the required key so that a case needs to name only the member it is about. A case that
    // names "required" itself produces the key twice, and the later one counts, which is how the
    // null case below works.
    return decodeJsonText<Sample>("{\"required\": 1" + std::string(members.empty() ? "" : ", ") + members + "}");
}

TEST(JsonCodingTest, MissingAndNullKeepDefaultsAndUnknownKeysAreIgnored)
{
    const auto sample = read(R"("flag": null, "text": null, "unknown": [1, {"x": true}], "inner": {"count": 9, "extra": 1})");
    ASSERT_TRUE(sample) << errorDescription(sample.error());
    EXPECT_TRUE(sample->flag);
    EXPECT_EQ(sample->text, "text");
    EXPECT_EQ(sample->length, 1.5);
    // A present nested object starts from its own record's defaults, not the enclosing default.
    EXPECT_EQ(sample->inner, (Inner{13, 9}));
}

TEST(JsonCodingTest, ValueFormsThatRead)
{
    // A number such as 4.0 reads as an integer because it has no fraction. The largest 64-bit
    // value must not pass through a double, which cannot hold it exactly. Surplus elements of a
    // point or rectangle are ignored, and each list element starts from Inner's defaults, so {}
    // gives {13, 2}.
    const auto sample = read(R"("length": 13, "number": 4.0, "unsignedNumber": 18446744073709551615,
        "shade": "dark", "point": [5, 6, 7], "rect": [[1, 2], [3, 4], 9], "note": "n", "list": [{}, {"size": 1}])");
    ASSERT_TRUE(sample) << errorDescription(sample.error());
    EXPECT_EQ(sample->length, 13.0);
    EXPECT_EQ(sample->number, 4);
    EXPECT_EQ(sample->unsignedNumber, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(sample->shade, Shade::dark);
    EXPECT_EQ(sample->point, (wren::Point{5, 6}));
    EXPECT_EQ(sample->rect, (wren::Rect{1, 2, 3, 4}));
    EXPECT_EQ(sample->note, "n");
    EXPECT_EQ(sample->list, (std::vector<Inner>{{13, 2}, {1, 2}}));
}

TEST(JsonCodingTest, MembersOfTheWrongFormFailTheWholeDocument)
{
    // A JSON value of the wrong type is a typeMismatch; one of the right type whose content does
    // not fit is dataCorrupted. So 2147483648, one above the largest 32-bit integer, is corrupted,
    // while "1" for a length is a mismatch. Paths count list elements from zero.
    const struct {
        const char* members;
        DecodingErrorKind kind;
        const char* path;
    } cases[] = {
        {R"("flag": 1)", DecodingErrorKind::typeMismatch, "flag"},
        {R"("flag": "true")", DecodingErrorKind::typeMismatch, "flag"},
        {R"("number": 1.5)", DecodingErrorKind::dataCorrupted, "number"},
        {R"("number": 2147483648)", DecodingErrorKind::dataCorrupted, "number"},
        {R"("number": -2147483649)", DecodingErrorKind::dataCorrupted, "number"},
        {R"("unsignedNumber": -1)", DecodingErrorKind::dataCorrupted, "unsignedNumber"},
        {R"("length": "1")", DecodingErrorKind::typeMismatch, "length"},
        {R"("shade": "Dark")", DecodingErrorKind::dataCorrupted, "shade"},
        {R"("shade": 1)", DecodingErrorKind::typeMismatch, "shade"},
        {R"("point": [1])", DecodingErrorKind::dataCorrupted, "point"},
        {R"("point": [1, "2"])", DecodingErrorKind::typeMismatch, "point[1]"},
        {R"("rect": [[1, 2]])", DecodingErrorKind::dataCorrupted, "rect"},
        {R"("inner": {"count": 0.5})", DecodingErrorKind::dataCorrupted, "inner.count"},
        {R"("inner": [])", DecodingErrorKind::typeMismatch, "inner"},
        {R"("list": [{}, {"size": true}])", DecodingErrorKind::typeMismatch, "list[1].size"},
        {R"("list": {})", DecodingErrorKind::typeMismatch, "list"},
        {R"("required": null)", DecodingErrorKind::valueNotFound, "required"},
    };
    for (const auto& c : cases) {
        const auto sample = read(c.members);
        // Stops the test here because error() may not be called on a result that holds a value.
        ASSERT_FALSE(sample) << c.members;
        EXPECT_EQ(sample.error().kind, c.kind) << c.members;
        EXPECT_EQ(sample.error().pathText(), c.path) << c.members;
    }
}

TEST(JsonCodingTest, RequiredKeyAndRootForm)
{
    const auto missing = decodeJsonText<Sample>("{}");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, DecodingErrorKind::keyNotFound);
    // A root that is not an object is refused, null included: null keeps the default only for a
    // member. The last text lacks its closing brace.
    for (const char* text : {"", "not json", "[]", "1", "null", "{\"required\": 1"})
        EXPECT_FALSE(fromJsonText<Sample>(text)) << text;
}

TEST(JsonCodingTest, WritingKeepsOrderLeavesOutEmptyOptionalsAndRefusesNonFiniteNumbers)
{
    Sample sample;
    sample.list = {{1, 1}};
    // Comparing text rather than parsed JSON also checks the member order and number forms: a
    // whole double is written as 2.0, an integer as 5. The empty note leaves no key behind.
    EXPECT_EQ(jsonString(sample),
              R"({"flag":true,"length":1.5,"number":7,"unsignedNumber":3,"text":"text","shade":"light",)"
              R"("point":[1.0,2.0],"rect":[[0.0,0.0],[4.0,3.0]],"inner":{"size":20.0,"count":5},)"
              R"("list":[{"size":1.0,"count":1}],"required":0})");

    // One bad number deep in a list fails the whole document; no null is written in its place.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        Sample broken;
        broken.list = {{bad, 1}};
        EXPECT_FALSE(jsonString(broken));
        const auto encoded = encodeValue(broken);
        ASSERT_FALSE(encoded);
        EXPECT_EQ(encoded.error().pathText(), "list[0].size");
    }
}

TEST(JsonCodingTest, WrittenTextReadsBack)
{
    Sample sample;
    // Covers a character outside ASCII and quotes that need escaping.
    sample.note = "ü \"quoted\"";
    sample.shade = Shade::dark;
    const auto text = prettyJsonString(sample);
    ASSERT_TRUE(text);
    const auto back = fromJsonText<Sample>(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->note, sample.note);
    EXPECT_EQ(back->shade, Shade::dark);
    // Sample has no equality operator, so its remaining members are compared through their written
    // text.
    EXPECT_EQ(jsonString(*back), jsonString(sample));
}

} // namespace
} // namespace corvane
