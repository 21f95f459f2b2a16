/*
 * Turns raw X11 key presses and releases into key events by running them through an XKB keymap and
 * state. The factories start from the server's keyboard state or from a neutral one; after that,
 * press() and release() must see keys in the order they happen, because each call both reads and
 * advances state_. A second state, scratch_, is overwritten for each text that needs fewer
 * modifiers, so asking for one leaves the real state alone.
 */
#include "platform/capture/X11KeyTranslator.h"

#include "platform/system/KeyCodes.h"
#include "platform/system/XkbDeviceKeymap.h"

#include <xkbcommon/xkbcommon-x11.h>

namespace corvane::x11 {
namespace {

// Index 0 gives mask 1, index 4 gives 16. A modifier the keymap lacks gives 0, so it adds nothing
// when masks are combined.
xkb_mod_mask_t modifierMask(xkb_keymap* keymap, const char* name)
{
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1) << index;
}

std::string utf8(xkb_state* state, xkb_keycode_t key)
{
    // The first call only measures, without the terminating NUL, which the second call does write.
    // "é" measures 2, is written into 3 bytes and trimmed back to 2.
    const int size = xkb_state_key_get_utf8(state, key, nullptr, 0);
    if (size <= 0) return {};
    std::string text(std::size_t(size) + 1, '\0');
    xkb_state_key_get_utf8(state, key, text.data(), text.size());
    text.resize(std::size_t(size));
    return text;
}

} // namespace

std::unique_ptr<KeyTranslator> KeyTranslator::fromCoreKeyboard(xcb_connection_t* connection)
{
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) return nullptr;
    const std::optional<XkbDeviceKeymap> compiled = compileDeviceKeymap(connection, device);
    if (!compiled) return nullptr;
    // The destructor drops one reference to each of these three, so they must arrive with
    // references the translator can keep.
    return std::unique_ptr<KeyTranslator>(new KeyTranslator(compiled->context, compiled->keymap, compiled->state));
}

std::unique_ptr<KeyTranslator> KeyTranslator::fromNames(const xkb_rule_names& names)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) return nullptr;
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* state = keymap ? xkb_state_new(keymap) : nullptr;
    if (!state) {
        // The keymap may be null here; xkb_keymap_unref accepts that.
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<KeyTranslator>(new KeyTranslator(context, keymap, state));
}

KeyTranslator::KeyTranslator(xkb_context* context, xkb_keymap* keymap, xkb_state* state)
    : context_(context), keymap_(keymap), state_(state), scratch_(xkb_state_new(keymap))
{
    // Has to come first: the next mask includes numLock_.
    numLock_ = modifierMask(keymap, XKB_MOD_NAME_NUM);
    shiftAndLocks_ = modifierMask(keymap, XKB_MOD_NAME_SHIFT) | modifierMask(keymap, XKB_MOD_NAME_CAPS) | numLock_;
}

KeyTranslator::~KeyTranslator()
{
    xkb_state_unref(scratch_);
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

std::uint32_t KeyTranslator::baseKeySymbol(xkb_keycode_t key, xkb_layout_index_t layout) const
{
    const xkb_keysym_t* symbols = nullptr;
    // Level 0 is the unshifted symbol. A key with nothing there in this layout gives
    // XKB_KEY_NoSymbol; of several symbols only the first counts.
    if (xkb_keymap_key_get_syms_by_level(keymap_, key, layout, 0, &symbols) < 1) return XKB_KEY_NoSymbol;
    return xkb_keysym_to_lower(symbols[0]);
}

// Key codes are positions: the key's first level picks it, whatever the modifiers make it type.
// A layout without Latin letters (Cyrillic, Greek ...) falls back on the keymap's first layout.
std::optional<std::uint16_t> KeyTranslator::keyCode(xkb_keycode_t key) const
{
    if (const auto code = virtualKeyCode(baseKeySymbol(key, xkb_state_key_get_layout(state_, key)))) return code;
    return virtualKeyCode(baseKeySymbol(key, 0));
}

std::uint64_t KeyTranslator::modifierFlags() const
{
    const auto active = [this](const char* name) {
        // The call returns -1 for a modifier the keymap does not know, so the comparison with 0
        // counts it as not held.
        return xkb_state_mod_name_is_active(state_, name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    std::uint64_t flags = 0;
    if (active(XKB_MOD_NAME_SHIFT)) flags |= ModifierFlags::shift;
    if (active(XKB_MOD_NAME_CTRL)) flags |= ModifierFlags::control;
    if (active(XKB_MOD_NAME_ALT)) flags |= ModifierFlags::option;
    if (active(XKB_MOD_NAME_LOGO)) flags |= ModifierFlags::command;
    return flags;
}

std::string KeyTranslator::text(xkb_keycode_t key, xkb_mod_mask_t kept)
{
    // Replaces the whole scratch state, so nothing remains from an earlier call. The effective
    // layout goes in as the locked one, with depressed and latched at 0, which yields the same
    // layout again.
    xkb_state_update_mask(scratch_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED) & kept,
                          xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED) & kept,
                          xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED) & kept, 0, 0,
                          xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
    return utf8(scratch_, key);
}

KeyEvent KeyTranslator::flagsChanged(std::uint16_t code) const
{
    KeyEvent event;
    event.type = KeyEventType::flagsChanged;
    event.flags = modifierFlags();
    event.keyCode = code;
    return event;
}

std::optional<KeyEvent> KeyTranslator::press(xkb_keycode_t key)
{
    const std::uint32_t base = baseKeySymbol(key, xkb_state_key_get_layout(state_, key));
    if (isModifierKeySymbol(base)) {
        // The state moves first, so that the flags of the event already include the modifier just
        // pressed. This happens even if the key has no code and no event results.
        xkb_state_update_key(state_, key, XKB_KEY_DOWN);
        const auto code = virtualKeyCode(base);
        return code ? std::optional(flagsChanged(*code)) : std::nullopt;
    }

    std::optional<KeyEvent> event;
    if (const auto code = keyCode(key)) {
        event.emplace();
        event->flags = modifierFlags();
        event->keyCode = *code;
        // With Control and Shift held on the A key of a US layout and Caps Lock off, this is the
        // control character U+0001, while the two texts below are "A" and "a".
        event->characters = utf8(state_, key);
        // Shift and the locks stay: "A" for shift-A, as the system reports it; Num Lock keeps the keypad's digits.
        event->charactersIgnoringModifiers = text(key, shiftAndLocks_);
        event->charactersApplyingNoModifiers = text(key, numLock_);
        event->specialKey = specialKey(xkb_state_key_get_one_sym(state_, key));
        if (event->specialKey && carriesFunctionFlag(*event->specialKey)) event->flags |= ModifierFlags::function;
    }
    // Comes after the texts are read, so that a latched modifier still applies to this key. Keys
    // without a code pass through here too, which keeps the state in step with the keyboard.
    xkb_state_update_key(state_, key, XKB_KEY_DOWN);
    return event;
}

std::optional<KeyEvent> KeyTranslator::release(xkb_keycode_t key)
{
    // Looked up before the update, since letting go of a key that shifts the layout changes which
    // symbol it has. The flags below are read after it and no longer count the released key.
    const std::uint32_t base = baseKeySymbol(key, xkb_state_key_get_layout(state_, key));
    xkb_state_update_key(state_, key, XKB_KEY_UP);
    if (!isModifierKeySymbol(base)) return std::nullopt;
    const auto code = virtualKeyCode(base);
    return code ? std::optional(flagsChanged(*code)) : std::nullopt;
}

} // namespace corvane::x11
