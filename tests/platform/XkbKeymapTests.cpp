/*
 * Checks the keyboard tables against compiled xkb layouts and against one another: key code and
 * modifiers to text, key code to evdev code and back, raw independent key number to key code and
 * symbol. Key codes link the tables, so a misplaced position shows up as the wrong character on
 * some layout. The text tests share keymaps through a cache that compiles a layout at its first
 * use; the tests keep no other state and can run in any order.
 */
#include "platform/capture/ModifierFlags.h"
#include "platform/system/EvdevKeyCodes.h"
#include "platform/system/IndependentKey.h"
#include "platform/system/KeyCodes.h"
#include "platform/system/XkbKeymap.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <map>

namespace corvane {
namespace {

constexpr std::uint64_t none = 0;
constexpr std::uint64_t shift = ModifierFlags::shift;
constexpr std::uint64_t option = ModifierFlags::option;
constexpr std::uint64_t control = ModifierFlags::control;
constexpr std::uint64_t command = ModifierFlags::command;

// Compiles a layout at its first request and hands out the same keymap afterwards. A layout that
// fails to compile leaves a null entry, so the next call tries it again and callers must check the
// result.
std::shared_ptr<const XkbKeymap> keymap(const std::string& layout)
{
    static std::map<std::string, std::shared_ptr<const XkbKeymap>> compiled;
    auto& entry = compiled[layout];
    if (!entry) entry = XkbKeymap::fromNames(layout);
    return entry;
}

TEST(XkbKeymapTest, TextOfKeyCodesUnderModifiersInSeveralLayouts)
{
    const struct {
        const char* layout;
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        std::optional<QString> text;
    } rows[] = {
        {"us", 0, none, "a"}, {"us", virtualKeyCodeA, none, "a"}, {"us", 0, shift, "A"}, {"us", 18, none, "1"},
        {"us", 18, shift, "!"}, {"us", 50, shift, "~"}, {"us", 49, none, " "},
        // Command and control do not change the displayed text; us has no third level.
        {"us", 8, command, "c"}, {"us", 8, control, "c"}, {"us", 12, option, "q"},
        // fr: the positions of A, Q, Z, W and M move; digits need shift; AltGr is option.
        {"fr", 0, none, "q"}, {"fr", 12, none, "a"}, {"fr", 13, none, "z"}, {"fr", 6, none, "w"},
        {"fr", 41, none, "m"}, {"fr", 18, none, "&"}, {"fr", 18, shift, "1"}, {"fr", 19, none, "\u00E9"},
        {"fr", 19, option, "~"}, {"fr", 14, option, "\u20AC"}, {"fr", 33, none, "^"},
        // de: Y and Z swap, umlauts, AltGr+Q is @, dead keys show their accent.
        {"de", 16, none, "z"}, {"de", 6, none, "y"}, {"de", 6, shift, "Y"}, {"de", 41, none, "\u00F6"},
        {"de", 39, none, "\u00E4"}, {"de", 33, none, "\u00FC"}, {"de", 27, none, "\u00DF"}, {"de", 12, option, "@"},
        {"de", 24, none, "\u00B4"}, {"de", 50, none, "^"}, {"de", 26, option, "{"},
        // Codes no PC keyboard has.
        {"us", 52, none, std::nullopt}, {"us", 63, none, std::nullopt}, {"de", 127, none, std::nullopt},
        {"us", 200, none, std::nullopt},
    };
    for (const auto& [layout, keyCode, modifiers, text] : rows) {
        const auto map = keymap(layout);
        // Stops the whole test on a null map, which the next line would dereference.
        ASSERT_TRUE(map) << layout;
        EXPECT_EQ(map->text(keyCode, modifiers), text) << layout << " " << keyCode << " " << std::hex << modifiers;
    }
}

TEST(XkbKeymapTest, SecondGroupIsTheSecondLayout)
{
    const auto map = XkbKeymap::fromNames("us,de");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->groupCount(), 2u);
    // Groups count from zero in the order of the layout list: key code 6 types "z" in group 0 (us)
    // and "y" in group 1 (de).
    EXPECT_EQ(map->text(6, none, 0), "z");
    EXPECT_EQ(map->text(6, none, 1), "y");
}

TEST(XkbKeymapTest, UnknownLayoutDoesNotCompile) { EXPECT_FALSE(XkbKeymap::fromNames("no-such-layout")); }

// The position table agrees with the keysym table of the capture side: on the us layout every
// key of the main block types the character whose keysym KeyCodes.h gives the same code.
TEST(EvdevKeyCodesTest, AgreesWithKeyCodesOnTheUsLayout)
{
    const auto us = keymap("us");
    ASSERT_TRUE(us);
    int checked = 0;
    for (std::uint16_t code = 0; code < 64; ++code) {
        const auto text = us->text(code, none);
        // Keeps only keys that type one visible ASCII character, 0x21 to 0x7e. The space of key
        // code 49 is 0x20 and is passed over, as are keys without text.
        if (!text || text->size() != 1 || text->at(0).unicode() <= 0x20 || text->at(0).unicode() > 0x7e) continue;
        const auto expected = virtualKeyCode(text->at(0).unicode());
        if (!expected) continue;
        // Key code 0 types "a", but the keysym table answers virtualKeyCodeA for that character,
        // so 0 is the one code that is not expected to come back as itself.
        EXPECT_EQ(*expected, code == 0 ? virtualKeyCodeA : code) << code << " " << text->toStdString();
        ++checked;
    }
    // Keys are skipped in two places above, so without this floor a table that answered nothing
    // would pass unnoticed.
    EXPECT_GT(checked, 40);
}

TEST(EvdevKeyCodesTest, RoundTripsAndEdges)
{
    // Starts at 1 because 0 does not survive the round trip: it leads to KEY_A, and KEY_A leads
    // back to virtualKeyCodeA. Codes without an evdev key are passed over.
    for (std::uint16_t code = 1; code < 128; ++code) {
        if (const auto evdev = evdevKeyCode(code)) {
            EXPECT_EQ(virtualKeyCodeOfEvdev(*evdev), code) << code;
        }
    }
    EXPECT_EQ(evdevKeyCode(0), KEY_A);
    EXPECT_EQ(evdevKeyCode(virtualKeyCodeA), KEY_A);
    EXPECT_EQ(virtualKeyCodeOfEvdev(KEY_A), virtualKeyCodeA);
    EXPECT_EQ(virtualKeyCodeOfEvdev(KEY_ESC), 53);
    EXPECT_EQ(virtualKeyCodeOfEvdev(KEY_RIGHTALT), 61);
    EXPECT_EQ(virtualKeyCodeOfEvdev(KEY_LEFTMETA), 55);
    EXPECT_FALSE(virtualKeyCodeOfEvdev(KEY_F24));
    EXPECT_FALSE(evdevKeyCode(129));
}

TEST(IndependentKeyTest, KeyCodesAndSymbols)
{
    const struct {
        int raw;
        std::uint16_t keyCode;
        std::optional<QString> symbol;
    } rows[] = {
        {0, 36, "\u21A9"},  {1, 48, "\u21E5"},  {2, 49, "\u2423"},  {3, 51, "\u232B"}, {4, 53, "\u238B"},
        {5, 55, "\u2318"},  {7, 57, std::nullopt}, {8, 58, "\u2325"}, {9, 59, "\u2303"}, {10, 54, "\u2318"},
        {14, 63, "fn"},     {15, 64, "F17"},    {16, 72, ""},       {18, 74, ""},      {21, 90, "F20"},
        {25, 99, "F3"},     {35, 114, ""},      {36, 115, "\u2196"}, {37, 116, "\u21DE"}, {38, 117, "\u2326"},
        {40, 119, "\u2198"}, {42, 121, "\u21DF"}, {43, 122, "F1"},  {44, 123, "\u2190"}, {47, 126, "\u2191"},
    };
    for (const auto& [raw, keyCode, symbolText] : rows) {
        const auto key = independentKey(raw);
        ASSERT_TRUE(key) << raw;
        // The qualified name is needed: the keyCode bound by the loop hides the function.
        EXPECT_EQ(corvane::keyCode(*key), keyCode) << raw;
        // The way back must go by code, not by symbol: raw 5 and raw 10 show the same symbol but
        // have the codes 55 and 54.
        EXPECT_EQ(independentKeyForCode(keyCode), key) << raw;
        EXPECT_EQ(symbol(*key), symbolText) << raw;
    }
    EXPECT_FALSE(independentKey(-1));
    EXPECT_FALSE(independentKey(48));
    EXPECT_FALSE(independentKeyForCode(0));
    EXPECT_FALSE(independentKeyForCode(127));
    int symbols = 0;
    // Dereferences without a check, so each raw value below independentKeyCount must name a key.
    // Raw 0 to 47 makes 48 keys, and raw 7 has no symbol, which leaves 47.
    for (int raw = 0; raw < independentKeyCount; ++raw) symbols += symbol(*independentKey(raw)).has_value();
    EXPECT_EQ(symbols, 47);
}

} // namespace
} // namespace corvane
