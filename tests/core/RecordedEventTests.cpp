/*
 * Checks the text made from recorded key events and captured assets. A key's display string comes
 * from the table of special keys if the event has one, and otherwise from its characters without
 * modifiers. The table and the list of function key codes are checked for completeness, and asset
 * types for their conversion to and from raw strings.
 */
#include "CorvaneCore/capture/CapturedAssetInfo.h"
#include "CorvaneCore/capture/RecordedEvent.h"
#include "CorvaneCore/capture/SpecialKeySymbols.h"

#include <gtest/gtest.h>

#include <set>

namespace corvane {
namespace {

// The characters are set to "typed" in each event, a text no case expects, so a display string
// taken from that field would fail.
RecordedEvent eventOf(std::optional<SpecialKey> key, std::optional<std::string> ignoringModifiers,
                      std::optional<std::string> applyingNoModifiers = std::nullopt)
{
    RecordedEvent event;
    event.specialKey = key;
    event.characters = "typed";
    event.charactersIgnoringModifiers = std::move(ignoringModifiers);
    event.charactersApplyingNoModifiers = std::move(applyingNoModifiers);
    return event;
}

TEST(RecordedEventDisplay, SymbolsOfSpecialKeysElseTheCharacters)
{
    // The delete key has two symbols, chosen by the first character typed without modifiers: a
    // backspace gives U+232B, while anything else, an empty text or no text gives U+2326. Insert
    // and help have an empty symbol, which is shown as it is; the "x" is not used in its place.
    const struct {
        const char* name;
        RecordedEvent event;
        std::string expected;
    } cases[] = {
        {"a letter", eventOf(std::nullopt, "A"), "A"},
        {"no characters", eventOf(std::nullopt, std::nullopt), ""},
        {"delete typing backspace", eventOf(SpecialKey::deleteKey, "x", "\b"), "\u232B"},
        {"delete typing backspace and more", eventOf(SpecialKey::deleteKey, "x", "\bz"), "\u232B"},
        {"delete typing something else", eventOf(SpecialKey::deleteKey, "x", "\x7f"), "\u2326"},
        {"delete without characters", eventOf(SpecialKey::deleteKey, "x"), "\u2326"},
        {"delete typing nothing", eventOf(SpecialKey::deleteKey, "x", ""), "\u2326"},
        {"up arrow", eventOf(SpecialKey::upArrow, "x"), "\u2191"},
        {"F5", eventOf(SpecialKey::f5, "x"), "f5"},
        {"F35", eventOf(SpecialKey::f35, "x"), "f35"},
        {"page down", eventOf(SpecialKey::pageDown, "x"), "\u21DF"},
        {"return", eventOf(SpecialKey::carriageReturn, "x"), "\u23CE"},
        {"insert", eventOf(SpecialKey::insert, "x"), ""},
        {"help", eventOf(SpecialKey::help, "x"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.event.displayString(), c.expected) << c.name;
}

TEST(RecordedEventDisplay, EverySpecialKeyHasOneEntry)
{
    const auto& symbols = specialKeySymbols();
    // With 33 empty texts, 49 of the 82 keys have a symbol. A key added to the table changes the
    // first count, and the second too if it has no symbol.
    EXPECT_EQ(symbols.size(), 82u);
    std::size_t empty = 0;
    for (const auto& [key, text] : symbols) empty += text.empty() ? 1 : 0;
    EXPECT_EQ(empty, 33u);
    EXPECT_EQ(symbols.at(SpecialKey::backTab), "\u21E4");
    EXPECT_EQ(symbols.at(SpecialKey::f1), "f1");
    EXPECT_EQ(symbols.at(SpecialKey::paragraphSeparator), "");

    // Going through a set counts distinct codes, so a duplicate in the list would lower the 15.
    EXPECT_EQ(std::set(functionKeyCodes.begin(), functionKeyCodes.end()).size(), 15u);
    for (std::uint16_t code = 0; code < 200; ++code)
        EXPECT_EQ(isFunctionKeyCode(code), std::ranges::find(functionKeyCodes, code) != functionKeyCodes.end());
}

TEST(RecordedEventDisplay, DescriptionCarriesTimeModifiersAndCode)
{
    RecordedEvent event;
    event.time = RationalTime(25, 2);
    event.modifiers = Modifiers(9);
    event.keyCode = 8;
    // The time is printed as decimal seconds, 25 / 2 = 12.5, and the modifiers as their raw
    // number.
    EXPECT_EQ(event.description(), "<RecordEvent: time:12.5, modifiersFlags:9, keyCode:8>");
}

TEST(CapturedAssets, RawValuesAndDescription)
{
    EXPECT_EQ(assetType("mainVideo"), AssetType::mainVideo);
    EXPECT_EQ(assetType("subtitle"), AssetType::subtitle);
    // Raw values match exactly, including case; an unknown or empty string gives nullopt rather
    // than a default type.
    EXPECT_EQ(assetType("MainVideo"), std::nullopt);
    EXPECT_EQ(assetType(""), std::nullopt);
    for (AssetType type : allCases<AssetType>()) EXPECT_EQ(assetType(rawValue(type)), type);

    const CapturedAssetInfo info{AssetType::audioComment, "/tmp/A B/1234"};
    // The path is printed as a file URL, so the space in it becomes %20.
    EXPECT_EQ(info.description(), "<CapturedAssetInfo assetType=audioComment, url=file:///tmp/A%20B/1234>");
}

} // namespace
} // namespace corvane
