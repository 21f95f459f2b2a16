/*
 * Checks the built-in tables of themes, gradients and snapshot presets: their names and order, the
 * format of the stored JSON, and the values that decoding gives. Each table offers the raw text of
 * an entry and a decoded lookup, and the tests compare the two routes with each other and with
 * listed expectations. A fixture installs a memory logger, so tests can tell a silent miss on an
 * unknown name from the logged error of an entry that does not decode. A small table with broken
 * entries exercises that error path.
 */
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace corvane {
namespace {

using testing::hexTexts;

// The order matters as well as the content: the first name is the default theme, and the list is
// compared element by element with the table. A new theme must be added here at the same position.
const std::vector<std::string> themeNames{
    "kimbie.light", "gruvbox-light", "atelier-heath-dark", "railscasts", "atelier-seaside-light", "brown-paper",
    "arta", "isbl-editor-light", "kimbie.dark", "paraiso-light", "atelier-lakeside-dark", "atom-one-light",
    "atelier-sulphurpool-light", "solarized-light", "atelier-estuary-dark", "tomorrow-night-bright",
    "atelier-forest-dark", "grayscale", "agate", "nord", "foundation", "hopscotch", "androidstudio", "github-gist",
    "ascetic", "tomorrow-night-eighties", "magula", "atelier-plateau-light", "atelier-cave-light", "mono-blue",
    "gruvbox-dark", "ir-black", "atom-one-dark", "default", "routeros", "atelier-plateau-dark", "xt256",
    "codepen-embed", "darcula", "qtcreator_dark", "atelier-savanna-dark", "gml", "xcode", "zenburn", "ocean",
    "isbl-editor-dark", "lightfair", "far", "color-brewer", "a11y-dark", "paraiso-dark", "an-old-hope", "obsidian",
    "atelier-forest-light", "dracula", "atelier-cave-dark", "atelier-dune-light", "hybrid", "dark", "a11y-light",
    "atelier-dune-dark", "vs2015", "atelier-heath-light", "tomorrow", "github", "monokai", "rainbow", "pojoaque",
    "qtcreator_light", "arduino-light", "darkula", "vs", "tomorrow-night", "shades-of-purple",
    "atelier-sulphurpool-dark", "purebasic", "monokai-sublime", "solarized-dark", "atelier-savanna-light",
    "xcode-dark", "docco", "atelier-seaside-dark", "school-book", "atom-one-dark-reasonable", "tomorrow-night-blue",
    "idea", "atelier-estuary-light", "googlecode", "sunburst", "atelier-lakeside-light"};

// These names are lookup keys and must match the table letter for letter, including
// "axial_uminous-vivid-orange-to-vivid-red".
const std::vector<std::string> gradientNames{
    "axial_luminous-vivid-amber-to-luminous-vivid-orange", "axial_luminous-dusk",
    "axial_uminous-vivid-orange-to-vivid-red", "axial_very-light-gray-to-cyan-bluish-gray",
    "axial_vivid-cyan-blue-to-vivid-purple", "axial_blush-bordeaux", "axial_midnight",
    "axial_cool-to-warm-spectrum", "axial_blush-light-purple", "axial_pale-ocean",
    "axial_light-green-cyan-to-vivid-green-cyan", "axial_electric-grass", "axial_dusk"};

// A theme in this set must have no "backgroundColor" key, and a theme outside it must have one, so
// the format test fails in both directions.
const std::set<std::string> themesWithoutBackground{"magula", "lightfair", "darkula", "school-book"};

// Collects the log entries of a test, so that a lookup that logs (or must not) shows it.
class BuiltInTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The level is saved before it is changed, so that TearDown can put it back. It is then
        // opened to the full, so that a low threshold cannot hide an entry from the tests that
        // expect an empty log.
        savedLevel = wren::AppLogger::level();
        wren::AppLogger::setLevel(wren::LogLevel::all);
        wren::AppLogger::installLogger(log);
    }
    void TearDown() override
    {
        // The logger and level belong to the process and not to the fixture, so without this step
        // later tests would go on logging into this test's logger.
        wren::AppLogger::installLogger(nullptr);
        wren::AppLogger::setLevel(savedLevel);
    }

    // GoogleTest builds a new fixture object for each test, so each one starts with an empty log.
    std::shared_ptr<wren::MemoryLogger> log = std::make_shared<wren::MemoryLogger>();
    wren::LogLevel savedLevel{};
};

Json themeJson(const std::string& name)
{
    // A missing name is recorded as a failure, and an empty object is returned so that the caller
    // can go on to its own checks without reading an empty optional.
    const auto text = BuiltInThemes::jsonText(name);
    EXPECT_TRUE(text.has_value()) << name;
    return text ? Json::parse(*text) : Json::object();
}

TEST_F(BuiltInTablesTest, NamesFollowTheListedOrderAndTheFirstIsTheDefault)
{
    // Whole vectors are compared, so a missing, extra or moved name fails, not just a wrong one.
    EXPECT_EQ(BuiltInThemes::names(), themeNames);
    EXPECT_EQ(BuiltInGradientAttributes::names(), gradientNames);
    EXPECT_EQ(BuiltInSnapshotAttributes::names(), std::vector<std::string>{"default"});

    // The default is the same in every run: the first listed entry.
    EXPECT_EQ(BuiltInThemes::defaultJSON(), BuiltInThemes::jsonText("kimbie.light"));
    // The default is compared with the text of a named entry, so reordering the table shows up
    // here as a changed default.
    EXPECT_EQ(BuiltInGradientAttributes::defaultJSON(),
              BuiltInGradientAttributes::jsonText("axial_luminous-vivid-amber-to-luminous-vivid-orange"));
    EXPECT_EQ(BuiltInSnapshotAttributes::defaultJSON(), BuiltInSnapshotAttributes::jsonText("default"));

    // This needs a first theme that decodes and has a background colour, since both optionals are
    // dereferenced. A default without a background would need a different comparison.
    EXPECT_EQ(BuiltInThemes::defaultValue().backgroundColor->hexString(),
              BuiltInThemes::lookup("kimbie.light")->backgroundColor->hexString());
    EXPECT_EQ(BuiltInGradientAttributes::defaultValue().jsonString(),
              BuiltInGradientAttributes::lookup(gradientNames.front())->jsonString());
    EXPECT_EQ(BuiltInSnapshotAttributes::defaultValue().jsonString(),
              BuiltInSnapshotAttributes::lookup("default")->jsonString());
}

TEST_F(BuiltInTablesTest, EveryEntryDecodesWithoutALogEntry)
{
    // The log is checked once after the three tables have been read, so an error from one of these
    // lookups would show even if a value still came back.
    for (const auto& name : themeNames) EXPECT_TRUE(BuiltInThemes::lookup(name).has_value()) << name;
    for (const auto& name : gradientNames) EXPECT_TRUE(BuiltInGradientAttributes::lookup(name).has_value()) << name;
    EXPECT_TRUE(BuiltInSnapshotAttributes::lookup("default").has_value());
    EXPECT_TRUE(log->entries().empty());
}

TEST_F(BuiltInTablesTest, LookupsAreExactAndCaseSensitive)
{
    // Names are neither trimmed nor folded to one case. An unknown name is an ordinary miss and
    // leaves no log entry, unlike an entry that exists but does not decode.
    for (const auto* name : {"Darkula", "DEFAULT", "darkula ", " xcode", "", "xcode-dark\n"}) {
        EXPECT_FALSE(BuiltInThemes::lookup(name).has_value()) << name;
        EXPECT_FALSE(BuiltInThemes::jsonText(name).has_value()) << name;
    }
    EXPECT_FALSE(BuiltInGradientAttributes::lookup("AXIAL_DUSK").has_value());
    EXPECT_FALSE(BuiltInSnapshotAttributes::jsonText("Default").has_value());
    EXPECT_TRUE(log->entries().empty());
}

TEST(BuiltInThemesFormat, EveryThemeKeepsTheFormatOfTheTable)
{
    // The table stores six upper-case digits without alpha. Since regex_match must cover the whole
    // string, an eight-digit colour or a lower-case digit fails.
    const std::regex colourText("#[0-9A-F]{6}");
    // This is the set of permitted entries and not of required ones: a theme may leave some out,
    // but a key outside the set fails.
    const std::set<std::string> entryKeys{
        "comment", "quote",   "variable", "templateVariable", "tag",     "name",  "selectorId", "selectorClass",
        "regexp",  "deletion", "number",  "builtIn",          "literal", "type",  "params",     "meta",
        "link",    "attribute", "string", "symbol",           "bullet",  "title", "section",    "keyword",
        "selectorTag", "emphasis", "strong"}; // no "addition"

    for (const auto& name : themeNames) {
        SCOPED_TRACE(name);
        const Json theme = themeJson(name);
        // ASSERT leaves the test function at once, so a theme that fails here also stops the
        // checks of the themes after it.
        ASSERT_TRUE(theme.contains("defaultAttributes"));
        EXPECT_EQ(theme.contains("backgroundColor"), !themesWithoutBackground.contains(name));
        for (const auto& [key, member] : theme.items()) {
            // The background is a plain string, whereas the other members are style objects, so it
            // has to be handled before the loop over style keys.
            if (key == "backgroundColor") {
                EXPECT_TRUE(std::regex_match(member.get<std::string>(), colourText)) << member;
                continue;
            }
            EXPECT_TRUE(key == "defaultAttributes" || entryKeys.contains(key)) << key;
            for (const auto& [styleKey, styleMember] : member.items())
                EXPECT_TRUE(styleKey == "color" || styleKey == "textAttributes") << key << "." << styleKey;
            // A colour is optional in an entry, but the list of text attributes must be present
            // even when it is empty.
            if (member.contains("color")) {
                EXPECT_TRUE(std::regex_match(member["color"].get<std::string>(), colourText)) << key;
            }
            ASSERT_TRUE(member.contains("textAttributes")) << key;
            for (const auto& style : member["textAttributes"])
                EXPECT_TRUE(style == "bold" || style == "italic") << key << ": " << style;
        }
    }
}

// Colours and styles of generated themes, as their stylesheets give them.
TEST(BuiltInThemesFormat, GeneratedThemesTakeTheirStylesheetsColours)
{
    // The expected values follow from resolving the stylesheet rules. For the translucent comment
    // colour of "arduino-light", blending over white gives 149 * 0.8 + 255 * 0.2 = 170.2, or AA.
    // In the same way 183 gives B7, and 183.8 rounds to 184, or B8, which makes #AAB7B8.
    const struct {
        const char* theme;
        const char* key;
        const char* color; // nullptr: the entry has no colour
        std::vector<std::string> styles;
    } cases[] = {
        {"atom-one-dark", "defaultAttributes", "#ABB2BF", {}},
        {"atom-one-dark", "comment", "#5C6370", {"italic"}},
        {"atom-one-dark", "keyword", "#C678DD", {}},
        {"atelier-heath-dark", "defaultAttributes", "#AB9BAB", {}}, // base16/atelier-heath
        {"atelier-heath-dark", "emphasis", "#7B59C0", {"italic"}},
        {"atelier-heath-dark", "strong", "#BB8A35", {"bold"}},
        {"nord", "defaultAttributes", "#D8DEE9", {}}, // from ".hljs,.hljs-subst"
        {"nord", "selectorId", "#8FBCBB", {"bold"}},
        {"magula", "title", "#000080", {"bold"}},      // the later rule wins; "navy"
        {"a11y-dark", "attribute", "#FFD700", {}},     // "gold"; the @media rule does not apply
        {"arduino-light", "comment", "#AAB7B8", {}},   // rgba(149,165,166,.8) over white
        {"kimbie.light", "emphasis", nullptr, {"italic"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " " + c.key);
        const Json theme = themeJson(c.theme);
        ASSERT_TRUE(theme.contains(c.key));
        const Json& style = theme[c.key];
        // An absent colour reads as an empty string here and fails the comparison, while a null
        // expected colour demands that the key itself is missing. An entry with a style alone must
        // not be given an invented colour.
        if (c.color) {
            EXPECT_EQ(style.value("color", ""), c.color);
        } else {
            EXPECT_FALSE(style.contains("color"));
        }
        EXPECT_EQ(style["textAttributes"].get<std::vector<std::string>>(), c.styles);
    }

    // Backgrounds are kept apart from the cases above because they are plain strings with no text
    // attributes.
    const struct {
        const char* theme;
        const char* color;
    } backgrounds[] = {
        {"atom-one-dark", "#282C34"},
        {"atelier-heath-dark", "#1B181B"},
        {"tomorrow-night-eighties", "#2D2D2D"}, // base16/eighties
        {"brown-paper", "#B7A68E"},             // behind an image in the stylesheet
        {"pojoaque", "#181914"},
    };
    for (const auto& b : backgrounds) EXPECT_EQ(themeJson(b.theme).value("backgroundColor", ""), b.color) << b.theme;
}

TEST(BuiltInThemesContents, FixedThemesAreAsListed)
{
    const auto darkula = BuiltInThemes::lookup("darkula");
    ASSERT_TRUE(darkula.has_value());
    // The lookup decodes the theme and this line encodes it again, so the colour appears with
    // eight digits although the table stores six. The missing background is left out of the output
    // and is not written as null.
    EXPECT_EQ(encodeValue(*darkula).value(),
              Json::parse(R"({"defaultAttributes":{"color":"#000000FF","textAttributes":[]}})"));

    const Json standard = themeJson("default");
    EXPECT_EQ(standard["defaultAttributes"], Json::parse(R"({"color":"#444444","textAttributes":[]})"));
    EXPECT_EQ(standard["backgroundColor"], "#F0F0F0");
    // Here "name" carries a style but no colour, while "title" has both, so the two parts of an
    // entry are independent.
    EXPECT_EQ(standard["name"], Json::parse(R"({"textAttributes":["bold"]})"));
    EXPECT_EQ(standard["title"], Json::parse(R"({"color":"#880000","textAttributes":["bold"]})"));
    EXPECT_FALSE(standard.contains("tag") || standard.contains("params"));

    const Json xcodeDark = themeJson("xcode-dark");
    EXPECT_EQ(xcodeDark["backgroundColor"], "#1F2024");
    EXPECT_EQ(xcodeDark["string"], Json::parse(R"({"color":"#FC6A5D","textAttributes":[]})"));
    EXPECT_EQ(xcodeDark["deletion"], Json::parse(R"({"textAttributes":[]})"));
    // The total is the 27 permitted entry names plus "defaultAttributes" and "backgroundColor". A
    // key added to or dropped from this theme changes the count.
    EXPECT_EQ(xcodeDark.size(), 29u); // all entries but "addition"
}

TEST(BuiltInGradientsContents, StopsAreAsListed)
{
    const auto spectrum = BuiltInGradientAttributes::lookup("axial_cool-to-warm-spectrum");
    ASSERT_TRUE(spectrum.has_value());
    // Colours are stored in stop order and pair up with the offsets by index, so the third colour,
    // #CF2ABAFF, sits at 0.4.
    EXPECT_EQ(hexTexts(spectrum->colors), (std::vector<std::string>{"#4AEADCFF", "#9778D1FF", "#CF2ABAFF",
                                                                     "#EE2C82FF", "#FB6962FF", "#FEF84CFF"}));
    EXPECT_EQ(spectrum->offsets, (std::vector<double>{0, 0.2, 0.4, 0.6, 0.8, 1}));

    const auto dusk = BuiltInGradientAttributes::lookup("axial_dusk");
    ASSERT_TRUE(dusk.has_value());
    // Exact comparison is intended: the long decimal must survive reading without being rounded.
    EXPECT_EQ(dusk->offsets, (std::vector<double>{0, 0.16312283335008038, 1}));

    // Colours and offsets must have equal length, since each stop needs one of each. The preset
    // name stays empty because an entry holds the stops themselves and does not refer to another
    // preset.
    for (const auto& name : gradientNames) {
        const auto gradient = BuiltInGradientAttributes::lookup(name);
        ASSERT_TRUE(gradient.has_value()) << name;
        EXPECT_EQ(gradient->type, GradientAttributes::GradientType::axial) << name;
        EXPECT_EQ(gradient->angle, 135u) << name;
        EXPECT_EQ(gradient->colors.size(), gradient->offsets.size()) << name;
        EXPECT_FALSE(gradient->presetName.has_value()) << name;
    }
}

TEST(BuiltInSnapshotAttributesContents, DefaultPresetDecodesAsListed)
{
    // The preset is read through the nested records, so this also shows that its background,
    // intermediate and text parts decode together.
    const auto preset = BuiltInSnapshotAttributes::lookup("default");
    ASSERT_TRUE(preset.has_value());
    EXPECT_TRUE(preset->drawBackground);
    EXPECT_TRUE(preset->drawIntermediate);
    EXPECT_FALSE(preset->drawLogo);
    EXPECT_EQ(preset->backgroundAttributes.type, BackgroundAttributes::BackgroundType::gradient);
    EXPECT_EQ(preset->backgroundAttributes.gradientAttributes.colors.size(), 4u);
    EXPECT_EQ(preset->backgroundAttributes.gradientAttributes.angle, 0u);
    EXPECT_TRUE(preset->intermediateAttributes.useThemeColor);
    EXPECT_TRUE(preset->intermediateAttributes.drawButtons);
    EXPECT_EQ(preset->textAttributes.fontName, "Monaco");
    EXPECT_EQ(preset->textAttributes.fontSize, 20.715422086505917);
    EXPECT_EQ(preset->textAttributes.theme, "xcode-dark");
    // The preset refers to its theme by name, so removing or renaming that theme would break the
    // preset. This lookup ties the two tables together.
    EXPECT_TRUE(BuiltInThemes::lookup(*preset->textAttributes.theme).has_value());
}

// A table of the test's own, to show what a broken entry does.
constexpr std::array<BuiltInEntry, 3> brokenEntries{{
    {"good", R"({"defaultAttributes":{"textAttributes":[]}})"},
    {"not-json", R"({"defaultAttributes":)"},
    {"no-default-attributes", R"({"backgroundColor":"#FFFFFF"})"},
}};

// The base template takes the derived type as a parameter and reads the table through its static
// entries(). The array has static storage, so the returned span stays valid. The good entry comes
// first because the default value is taken from the first position.
struct BrokenThemes : BuiltInDefault<BrokenThemes, ThemeAttributes> {
    static std::span<const BuiltInEntry> entries() { return brokenEntries; }
};

TEST_F(BuiltInTablesTest, EntryThatDoesNotDecodeGivesNothingAfterOneLogEntry)
{
    for (const auto* name : {"not-json", "no-default-attributes"}) {
        // Clearing inside the loop makes the count of one below apply to a single lookup and not
        // to the sum of both names.
        log->clear();
        EXPECT_FALSE(BrokenThemes::lookup(name).has_value()) << name;
        // Getting the text does not decode it, so it adds no log entry even for text that is not
        // valid JSON. The count that follows therefore belongs to the lookup alone.
        EXPECT_TRUE(BrokenThemes::jsonText(name).has_value()) << name; // the text itself is still there
        const auto entries = log->entries();
        ASSERT_EQ(entries.size(), 1u) << name;
        EXPECT_EQ(entries[0].type, wren::MemoryLogger::EntryType::error);
        // The start of the message is compared literally, including its number, so a change to
        // that prefix must be made here as well.
        EXPECT_TRUE(entries[0].text.starts_with("subscript(_:):53 error : ")) << entries[0].text;
    }
    // The errors of the loop are dropped first, so the final check shows that reading a good entry
    // and the default logs nothing, even though the table also holds broken entries.
    log->clear();
    EXPECT_TRUE(BrokenThemes::lookup("good").has_value());
    EXPECT_FALSE(BrokenThemes::defaultValue().defaultAttributes.color.has_value());
    EXPECT_TRUE(log->entries().empty());
}

} // namespace
} // namespace corvane
