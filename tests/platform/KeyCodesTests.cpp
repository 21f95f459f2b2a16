/*
 * Checks the path from an X11 key to the key codes, characters and flags reported for it. The
 * first two tests look up single keysyms in tables, without any keyboard state. The last one
 * drives a translator through a sequence of presses and releases. Its lock and layout state
 * carries over from one step to the next, so the order of those calls matters.
 */
#include "platform/capture/X11KeyTranslator.h"
#include "platform/system/KeyCodes.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace corvane {
namespace {

TEST(KeyCodesTest, MapsKeysymsToTheSystemsKeyCodes)
{
    // The keypad's 7 and Home share code 89, being one key with Num Lock on or off. The last rows
    // expect no code at all, including the capital A, since only the unshifted letter's keysym is
    // listed as mapped.
    const struct {
        std::uint32_t keysym;
        std::optional<std::uint16_t> keyCode;
    } rows[] = {
        {XKB_KEY_a, virtualKeyCodeA}, {XKB_KEY_s, 1},         {XKB_KEY_c, 8},        {XKB_KEY_b, 11},
        {XKB_KEY_t, 17},       {XKB_KEY_1, 18},        {XKB_KEY_5, 23},       {XKB_KEY_0, 29},
        {XKB_KEY_Return, 36},  {XKB_KEY_Tab, 48},      {XKB_KEY_space, 49},   {XKB_KEY_BackSpace, 51},
        {XKB_KEY_Escape, 53},  {XKB_KEY_Super_L, 55},  {XKB_KEY_Shift_L, 56}, {XKB_KEY_Control_R, 62},
        {XKB_KEY_F1, 122},     {XKB_KEY_F5, 96},       {XKB_KEY_F10, 109},    {XKB_KEY_F15, 113},
        {XKB_KEY_Left, 123},   {XKB_KEY_Up, 126},      {XKB_KEY_Home, 115},   {XKB_KEY_Next, 121},
        {XKB_KEY_Delete, 117}, {XKB_KEY_Insert, 114},  {XKB_KEY_KP_7, 89},    {XKB_KEY_KP_Home, 89},
        {XKB_KEY_KP_Enter, 76},
        // No key of the system's keyboard: never reported, since code 0 is the letter A.
        {XKB_KEY_A, std::nullopt}, {XKB_KEY_exclam, std::nullopt}, {XKB_KEY_Cyrillic_a, std::nullopt},
        {XKB_KEY_F21, std::nullopt}, {XKB_KEY_NoSymbol, std::nullopt},
    };
    for (const auto& [keysym, keyCode] : rows) EXPECT_EQ(virtualKeyCode(keysym), keyCode) << std::hex << keysym;
}

TEST(KeyCodesTest, NamesSpecialKeysAndTheirFunctionFlag)
{
    const struct {
        std::uint32_t keysym;
        std::optional<SpecialKey> key;
        bool function;
    } rows[] = {
        {XKB_KEY_F1, SpecialKey::f1, true},       {XKB_KEY_F35, SpecialKey::f35, true},
        {XKB_KEY_Left, SpecialKey::leftArrow, true}, {XKB_KEY_KP_Up, SpecialKey::upArrow, true},
        {XKB_KEY_Prior, SpecialKey::pageUp, true}, {XKB_KEY_Delete, SpecialKey::deleteForward, true},
        {XKB_KEY_Insert, SpecialKey::insert, true}, {XKB_KEY_BackSpace, SpecialKey::backspace, false},
        {XKB_KEY_Return, SpecialKey::carriageReturn, false}, {XKB_KEY_KP_Enter, SpecialKey::enter, false},
        {XKB_KEY_Tab, SpecialKey::tab, false},     {XKB_KEY_ISO_Left_Tab, SpecialKey::backTab, false},
        {XKB_KEY_a, std::nullopt, false},          {XKB_KEY_Shift_L, std::nullopt, false},
    };
    // The function flag is checked only where a special key exists; in the rows without one, false
    // is just a filler.
    for (const auto& [keysym, key, function] : rows) {
        EXPECT_EQ(specialKey(keysym), key) << std::hex << keysym;
        if (key) {
            EXPECT_EQ(carriesFunctionFlag(*key), function) << std::hex << keysym;
        }
    }
}

// Evdev key codes of the X server's keyboard (the kernel's code plus 8).
constexpr xkb_keycode_t keyA = 38, keyC = 54, keyCaps = 66, keyNumLock = 77, keyPad7 = 79, keyLeft = 113,
                        keyBackSpace = 22, keyControl = 37;

// The translator follows the state of the keyboard it sees: Caps Lock, Num Lock, the layout group.
TEST(KeyTranslatorTest, FollowsTheKeyboardsState)
{
    // The fields are rules, model, layouts, variant and options. Two layouts are loaded, US first
    // and Russian second, and the option makes Caps Lock switch between them instead of locking
    // capitals.
    const xkb_rule_names names{"evdev", "pc105", "us,ru", "", "grp:caps_toggle"};
    const auto translator = x11::KeyTranslator::fromNames(names);
    ASSERT_TRUE(translator);

    const auto left = translator->press(keyLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->keyCode, 123);
    EXPECT_EQ(left->flags, ModifierFlags::function);
    // Releasing a key that is not a modifier reports nothing.
    EXPECT_EQ(translator->release(keyLeft), std::nullopt);

    EXPECT_EQ(translator->press(keyBackSpace)->charactersApplyingNoModifiers, "\b");
    // Num Lock is still off, so the keypad key acts as Home.
    EXPECT_EQ(translator->press(keyPad7)->specialKey, SpecialKey::home);
    // Num Lock takes effect through a full press and release, and it stays on afterwards. The same
    // physical key then types 7, has no special key, and keeps code 89.
    translator->press(keyNumLock);
    translator->release(keyNumLock);
    const auto seven = translator->press(keyPad7);
    EXPECT_EQ(seven->keyCode, 89);
    EXPECT_EQ(seven->characters, "7");
    EXPECT_EQ(seven->charactersApplyingNoModifiers, "7");
    EXPECT_EQ(seven->specialKey, std::nullopt);

    // Caps Lock switches to the Cyrillic layout here: the key of C still has the code of C.
    translator->press(keyCaps);
    translator->release(keyCaps);
    translator->press(keyControl);
    const auto controlC = translator->press(keyC);
    ASSERT_TRUE(controlC);
    EXPECT_EQ(controlC->keyCode, 8);
    // Control is the only flag, so the Caps Lock press that changed the layout leaves no modifier
    // behind.
    EXPECT_EQ(controlC->flags, ModifierFlags::control);
    // Ignoring modifiers still respects the layout, so the letter is the Cyrillic one, here as its
    // two UTF-8 bytes, and not a Latin c.
    EXPECT_EQ(controlC->charactersIgnoringModifiers, "\xd1\x81"); // Cyrillic es
    translator->release(keyC);
    translator->release(keyControl);
    // The Russian layout is still active, and Cyrillic keysyms such as the one in the table above
    // have no code. The code of A therefore cannot come from the active layout's keysym alone.
    EXPECT_EQ(translator->press(keyA)->keyCode, virtualKeyCodeA);
}

} // namespace
} // namespace corvane
