/*
 * Checks the texts that scripts use for colours and gradients, in both directions. Values are
 * written with colorText or text and read back with readColor, parse or read, and then coded as a
 * single field of a record through StringEncoder and StringDecoderImpl. The two kinds differ on
 * bad input: a colour text that cannot be read gives a fallback colour, while a gradient text
 * gives an error.
 */
#include "Corvane/scripting/CRVColor.h"
#include "Corvane/scripting/CRVGradientSettings.h"
#include "Corvane/scripting/StringDecoder.h"
#include "Corvane/scripting/StringEncoder.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using namespace Qt::StringLiterals;
using GradientType = GradientSettings::GradientType;

constexpr RgbaColor red{1, 0, 0, 1};
constexpr RgbaColor blue{0, 0, 1, 1};
// Also what readColor gives for #F80 and #, which start like hex texts but are too short; an
// unknown name gives black instead.
constexpr RgbaColor grey{0.3, 0.3, 0.3, 1};

// The colour as its text gives it, to 8 bits a component.
QString bytes(const RgbaColor& color) { return CRVColor::colorText(color); }

TEST(ScriptingValueTextsTests, ColourTextsAreHexWithAlpha)
{
    EXPECT_EQ(CRVColor::colorText(red), "#FF0000FF");
    // 0.5 * 255 is 127.5 and the fraction is dropped: 127 is 7F. Rounding to nearest would give
    // 80.
    EXPECT_EQ(CRVColor::colorText({0.5, 0.5, 0.5, 0.5}), "#7F7F7F7F");
    EXPECT_EQ(CRVColor::colorText({1.5, -0.5, 0, 1}), "#FF0000FF") << "components are kept within 0...1";
}

TEST(ScriptingValueTextsTests, ColourTextsReadAsHexOrCssNames)
{
    // Hex 80 is 128, so this component is 128/255; the comparison below is exact, and 0.5 would
    // fail it.
    const RgbaColor orange{1, 128.0 / 255, 0, 1};
    const RgbaColor aliceBlue{240.0 / 255, 248.0 / 255, 1, 1};
    const struct {
        QString text;
        RgbaColor color;
    } cases[] = {
        {"#ff8000", orange},
        {"#FF8000", orange},
        {"#FF8000FF", orange},
        {"#ff8000ff", orange},
        {"#FF800080", {1, 128.0 / 255, 0, 128.0 / 255}},
        {"#F80", grey},
        {"#", grey},
        {"AliceBlue", aliceBlue},
        {"ALICEBLUE", aliceBlue},
        {"notacolour", blackColor},
        {"", blackColor},
        {" #FF8000", blackColor}, // white space before "#": taken for a name
    };
    for (const auto& c : cases) EXPECT_EQ(CRVColor::readColor(c.text), c.color) << c.text.toStdString();
}

TEST(ScriptingValueTextsTests, ColourCodesAsOneValueAndWritesNothingWhenAbsent)
{
    struct Colours {
        CRVColor shadow;
        CRVColor border;
        void encode(StringEncoderImpl& encoder) const
        {
            auto fields = encoder.container();
            fields.encode(shadow, "shadow");
            fields.encode(border, "border");
        }
    };
    // The border holds no colour, so it gets neither a pair nor an empty value, and no semicolon
    // trails the shadow.
    EXPECT_EQ(StringEncoder::encode(Colours{{red}, {}}), "shadow=#FF0000FF");

    KeyValueStore store;
    store.parse("shadow=#0000FF;border=Red");
    const auto fields = StringDecoderImpl(store, {}).container();
    EXPECT_EQ(fields.decode<CRVColor>("shadow")->color, blue);
    EXPECT_EQ(fields.decode<CRVColor>("border")->color, red);
}

TEST(ScriptingValueTextsTests, GradientTextsListOneStopPerColourWithALocation)
{
    EXPECT_EQ(CRVGradientSettings::text({GradientType::radial, 90, {red, blue}, {0, 1}}),
              "radial,90,[(#FF0000FF,0.0),(#0000FFFF,1.0)]");
    // Colours and locations pair up by position until the shorter list ends: grey has no location
    // here and is dropped, and in the next case the location 1 has no colour.
    EXPECT_EQ(CRVGradientSettings::text({GradientType::conic, 0, {red, blue, grey}, {0, 0.5}}),
              "conic,0,[(#FF0000FF,0.0),(#0000FFFF,0.5)]");
    EXPECT_EQ(CRVGradientSettings::text({GradientType::axial, 359, {red}, {0.1, 1}}), "axial,359,[(#FF0000FF,0.1)]");
    // No stops still give the brackets, yet parse refuses an empty stop list, so this text does
    // not read back.
    EXPECT_EQ(CRVGradientSettings::text({GradientType::axial, 0, {}, {}}), "axial,0,[]");
}

TEST(ScriptingValueTextsTests, GradientTextsParseItemByItem)
{
    // White space is skipped before an item, and a hex colour may have some after it, but a name
    // keeps it: red followed by a space is an unknown name and reads as black. The type word keeps
    // it too, so radial with a space before its comma fails.
    const struct {
        const char* name;
        QString text;
        // Empty when the text must fail. An angle may carry a sign if its value is not below zero,
        // so -0 passes and -45 fails; 18446744073709551616 is 2 to the 64th, one more than 64 bits
        // hold. A location may be negative. It passes through single precision, so 1e-1 gives 0.1f
        // widened to a double, not 0.1.
        std::optional<GradientSettings> gradient;
    } cases[] = {
        {"two stops", "radial,90,[(#FF0000FF,0.0),(#0000FFFF,1.0)]", GradientSettings{GradientType::radial, 90, {red, blue}, {0, 1}}},
        {"white space before items", u" conic,\n 45 , [ ( #FF0000 , .5 ) ]"_s, GradientSettings{GradientType::conic, 45, {red}, {0.5}}},
        {"colour name with a space before its comma", "axial,0,[(red ,0)]", GradientSettings{GradientType::axial, 0, {blackColor}, {0}}},
        {"text after the closing bracket", "axial,0,[(#0000FF,1e-1)] and more", GradientSettings{GradientType::axial, 0, {blue}, {static_cast<double>(0.1f)}}},
        {"signed angle", "axial,+7,[(blue,1)]", GradientSettings{GradientType::axial, 7, {blue}, {1}}},
        {"negative zero angle", "axial,-0,[(blue,-1)]", GradientSettings{GradientType::axial, 0, {blue}, {-1}}},
        {"unknown colour name", "axial,0,[(nothing,0)]", GradientSettings{GradientType::axial, 0, {blackColor}, {0}}},
        {"white space before the type's comma", "radial ,90,[(#FF0000FF,0.0)]", std::nullopt},
        {"other type word", "linear,90,[(#FF0000FF,0.0)]", std::nullopt},
        {"type word in capitals", "Radial,90,[(#FF0000FF,0.0)]", std::nullopt},
        {"empty angle", "radial,,[(#FF0000FF,0.0)]", std::nullopt},
        {"negative angle", "radial,-45,[(#FF0000FF,0.0)]", std::nullopt},
        {"angle beyond 64 bits", "radial,18446744073709551616,[(#FF0000FF,0.0)]", std::nullopt},
        {"fractional angle", "radial,9.5,[(#FF0000FF,0.0)]", std::nullopt},
        {"empty stop list", "radial,90,[]", std::nullopt},
        {"no brackets", "radial,90,(#FF0000FF,0.0)", std::nullopt},
        {"no closing bracket", "radial,90,[(#FF0000FF,0.0)", std::nullopt},
        {"stop without its parenthesis", "radial,90,[(#FF0000FF,0.0]", std::nullopt},
        {"comma after the last stop", "radial,90,[(#FF0000FF,0.0),]", std::nullopt},
        {"empty colour", "radial,90,[(,0.0)]", std::nullopt},
        {"location that is no number", "radial,90,[(red,x)]", std::nullopt},
        {"location as a point alone", "radial,90,[(red,.)]", std::nullopt},
        {"type alone", "radial", std::nullopt},
        {"empty text", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = CRVGradientSettings::parse(c.text);
        if (c.gradient) {
            EXPECT_EQ(parsed.value_or(GradientSettings()), *c.gradient) << c.name;
        } else {
            // The error may be read only when there is no value, so a text accepted by mistake
            // ends the test here.
            ASSERT_FALSE(parsed) << c.name;
            EXPECT_EQ(parsed.error(), GradientTextError::malformedGradientSettings) << c.name;
        }
    }
}

TEST(ScriptingValueTextsTests, GradientReadsBuiltInNamesAndWrittenTextsBack)
{
    for (const auto& name : BuiltInGradientAttributes::names()) {
        const auto builtIn = CRVGradientSettings::read(QString::fromStdString(name));
        ASSERT_TRUE(builtIn) << name;
        EXPECT_EQ(*builtIn, GradientSettings(*BuiltInGradientAttributes::lookup(name))) << name;

        // Written and read back: colours to 8 bits a component, locations to single precision.
        const auto again = CRVGradientSettings::parse(CRVGradientSettings::text(*builtIn));
        ASSERT_TRUE(again) << name;
        EXPECT_EQ(again->type, builtIn->type);
        EXPECT_EQ(again->angle, builtIn->angle);
        // The loop below indexes both gradients by the parsed count, so the sizes must agree
        // first.
        ASSERT_EQ(again->colors.size(), builtIn->colors.size());
        for (std::size_t i = 0; i < again->colors.size(); ++i) {
            EXPECT_EQ(bytes(again->colors[i]), bytes(builtIn->colors[i])) << name;
            // Narrowing the built-in location first matters for a value such as 0.1, which changes
            // when it goes through a float.
            EXPECT_EQ(again->offsets[i], static_cast<double>(static_cast<float>(builtIn->offsets[i]))) << name;
        }
    }
    EXPECT_FALSE(CRVGradientSettings::read(u"AXIAL_LUMINOUS-DUSK"_s)) << "names are exact";
}

TEST(ScriptingValueTextsTests, GradientCodesAsOneValueAndFailsWhenMalformed)
{
    struct Background {
        CRVGradientSettings gradient;
        void encode(StringEncoderImpl& encoder) const { encoder.container().encode(gradient, "g"); }
    };
    const GradientSettings gradient{GradientType::radial, 90, {red, blue}, {0, 1}};
    EXPECT_EQ(StringEncoder::encode(Background{{std::make_shared<GradientSettingsObject>(gradient)}}),
              "g=radial,90,[(#FF0000FF,0.0),(#0000FFFF,1.0)]");
    // Without a settings object the field writes no pair at all, not g= with an empty value.
    EXPECT_EQ(StringEncoder::encode(Background{}), "");

    KeyValueStore store;
    store.parse("g=radial,90,[(#FF0000FF,0.0),(#0000FFFF,1.0)];bad=radial,90,[]");
    const auto fields = StringDecoderImpl(store, {}).container();
    const auto read = fields.decode<CRVGradientSettings>("g");
    // Both the read and the pointer it holds are checked before the settings are dereferenced.
    ASSERT_TRUE(read && read->gradientSettingsObject);
    EXPECT_EQ(read->gradientSettingsObject->settings, gradient);
    EXPECT_EQ(fields.decode<CRVGradientSettings>("bad").error(), GradientTextError::malformedGradientSettings);
    // A required gradient that is missing gives the same error as a malformed one; decodeIfPresent
    // tells absence apart by succeeding with nothing.
    EXPECT_EQ(fields.decode<CRVGradientSettings>("missing").error(), GradientTextError::malformedGradientSettings);
    EXPECT_EQ(fields.decodeIfPresent<CRVGradientSettings>("missing").value(), std::nullopt);
}

} // namespace
} // namespace corvane
