/*
 * Checks the translation of key codes and modifier flags into text, and the reverse mapping from
 * text to key code. Each test keeps the current keymap in a local pointer that the layout reaches
 * through a provider, so reassigning the pointer plays the part of a changed input source. The
 * mapping follows such a change only after a notification is posted.
 */
#include "Corvane/controls/KeyboardLayout.h"
#include "platform/capture/ModifierFlags.h"
#include "platform/system/KeyCodes.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::CapturedLog;

// The lambda keeps the address of the caller's pointer, not the keymap: later assignments are
// seen, and the variable must outlive the layout's use of it.
KeyboardLayout::KeymapProvider provider(std::shared_ptr<const XkbKeymap>* current)
{
    return [current] { return KeyboardLayout::CurrentKeymap{*current, 0}; };
}

TEST(KeyboardLayoutTest, IndependentKeysShowTheirSymbolsWhateverTheLayoutAndModifiers)
{
    auto current = XkbKeymap::fromNames("de");
    ASSERT_TRUE(current);
    const KeyboardLayout layout(provider(&current));
    const std::uint64_t modifierSets[] = {0, ModifierFlags::shift, ModifierFlags::option | ModifierFlags::command,
                                          ModifierFlags::control};
    for (const auto modifiers : modifierSets) {
        EXPECT_EQ(layout.string(36, modifiers), "\u21A9");
        // No value and an empty string are different results: code 57 gives the first, the silent
        // codes below the second.
        EXPECT_EQ(layout.string(57, modifiers), std::nullopt);
        for (const std::uint16_t silent : {72, 73, 74, 114}) EXPECT_EQ(layout.string(silent, modifiers), "");
        EXPECT_EQ(layout.string(122, modifiers), "F1");
    }
    // German swaps y and z against the US layout, so "y" here proves that the keymap was
    // consulted.
    EXPECT_EQ(layout.string(6, 0), "y");
    EXPECT_EQ(layout.string(6, ModifierFlags::shift), "Y");
}

TEST(KeyboardLayoutTest, WithoutLayoutDataEveryCodeGivesNoneAndTheMappingIsEmpty)
{
    std::shared_ptr<const XkbKeymap> current;
    CapturedLog log;
    const KeyboardLayout layout(provider(&current));
    EXPECT_TRUE(layout.keyCodesMapping().empty());
    EXPECT_EQ(layout.string(36, 0), std::nullopt);
    EXPECT_EQ(layout.string(0, 0), std::nullopt);
    // Three errors in total, over construction, one read of the mapping and two lookups.
    EXPECT_EQ(log.errors(), std::vector<std::string>(3, "unable to get layout data"));
}

TEST(KeyboardLayoutTest, MappingHoldsTheLowestCodeOfEachText)
{
    auto current = XkbKeymap::fromNames("us");
    ASSERT_TRUE(current);
    const KeyboardLayout layout(provider(&current));
    const auto& mapping = layout.keyCodesMapping();
    EXPECT_EQ(mapping.at("a"), virtualKeyCodeA);
    EXPECT_EQ(mapping.at("s"), 1);
    EXPECT_EQ(mapping.at("\u21A9"), 36);
    EXPECT_EQ(mapping.at("\u2318"), 54); // right command comes before command
    EXPECT_EQ(mapping.at("F1"), 122);
    EXPECT_FALSE(mapping.contains("A"));
    for (const auto& [text, code] : mapping) {
        // The mapping stores virtualKeyCodeA for the key that string() knows as position 0, so it
        // is turned back before the lookup.
        const std::uint16_t position = code == virtualKeyCodeA ? 0 : code;
        EXPECT_EQ(layout.string(position, 0), text) << code;
        for (std::uint16_t lower = 0; lower < position; ++lower)
            EXPECT_NE(layout.string(lower, 0), text) << text.toStdString() << " also at " << lower;
    }
}

TEST(KeyboardLayoutTest, InputSourceNoticeRebuildsTheMapping)
{
    auto current = XkbKeymap::fromNames("us");
    ASSERT_TRUE(current);
    auto layout = std::make_unique<KeyboardLayout>(provider(&current));
    EXPECT_EQ(layout->keyCodesMapping().at("q"), 12);

    current = XkbKeymap::fromNames("fr");
    EXPECT_EQ(layout->keyCodesMapping().at("q"), 12) << "kept until the notice";
    {
        CapturedLog log(wren::LogLevel::debug);
        // The checks follow at once, so they rely on the notice being delivered before post
        // returns.
        wren::NotificationCenter::distributedCenter().post(selectedKeyboardInputSourceChanged);
        EXPECT_EQ(log.debugs(), std::vector<std::string>{"Keyboard layout changed"});
    }
    // French exchanges a and q against the US layout, so the two codes trade places.
    EXPECT_EQ(layout->keyCodesMapping().at("q"), virtualKeyCodeA);
    EXPECT_EQ(layout->keyCodesMapping().at("a"), 12);

    // Below debug, the change is silent.
    CapturedLog quiet(wren::LogLevel::info);
    wren::NotificationCenter::distributedCenter().post(selectedKeyboardInputSourceChanged);
    EXPECT_FALSE(quiet.contains("Keyboard layout changed"));

    // A released layout no longer listens.
    layout.reset();
    // Nothing is compared here; the post must simply not reach the destroyed layout.
    wren::NotificationCenter::distributedCenter().post(selectedKeyboardInputSourceChanged);
}

} // namespace
} // namespace corvane
