/*
 * Works out the text a key gives in a keyboard layout, without reading any live keyboard state.
 * The keymap is compiled from layout names or handed over ready made, and the constructor finds
 * once which of its modifier bits stand for shift, control, Super and the level-3 chooser. text()
 * translates the key code, sets the wanted bits in a fresh state and joins the texts of the
 * symbols found there, so one call leaves nothing behind for the next.
 */
#include "platform/system/XkbKeymap.h"

#include "platform/capture/ModifierFlags.h"
#include "platform/system/EvdevKeyCodes.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <utility>

namespace corvane {
namespace {

using StatePointer = std::unique_ptr<xkb_state, decltype(&xkb_state_unref)>;

xkb_mod_mask_t namedMask(xkb_keymap* keymap, const char* name)
{
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    // Index 2 gives the mask 4. A modifier the keymap lacks gives 0, which adds nothing in
    // modifierMask().
    return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1) << index;
}

// The real modifiers a key with that keysym on its first level sets while it is held: how the
// keymap realises a virtual modifier such as the level-3 chooser.
xkb_mod_mask_t maskOfKeyWithSymbol(xkb_keymap* keymap, xkb_keysym_t wanted)
{
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap); ++key) {
        const xkb_keysym_t* symbols = nullptr;
        // Only the first level of the first group is looked at, so a key that has the symbol
        // elsewhere does not count.
        if (xkb_keymap_key_get_syms_by_level(keymap, key, 0, 0, &symbols) < 1 || symbols[0] != wanted) continue;
        StatePointer state{xkb_state_new(keymap), &xkb_state_unref};
        if (!state) return 0;
        // Pressing the key in a throwaway state lets xkbcommon apply the keymap's own rules, and
        // the modifiers then held down are the answer.
        xkb_state_update_key(state.get(), key, XKB_KEY_DOWN);
        // A key that has the symbol but sets no modifier is passed over, and the search goes on
        // with the next one.
        if (const auto mask = xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED)) return mask;
    }
    return 0;
}

// Dead keys show the accent they put on the next letter.
constexpr std::pair<xkb_keysym_t, char16_t> deadKeyAccents[] = {
    {XKB_KEY_dead_grave, u'`'},        {XKB_KEY_dead_acute, u'\u00B4'},  {XKB_KEY_dead_circumflex, u'^'},
    {XKB_KEY_dead_tilde, u'~'},        {XKB_KEY_dead_macron, u'\u00AF'}, {XKB_KEY_dead_breve, u'\u02D8'},
    {XKB_KEY_dead_abovedot, u'\u02D9'}, {XKB_KEY_dead_diaeresis, u'\u00A8'}, {XKB_KEY_dead_abovering, u'\u02DA'},
    {XKB_KEY_dead_doubleacute, u'\u02DD'}, {XKB_KEY_dead_caron, u'\u02C7'}, {XKB_KEY_dead_cedilla, u'\u00B8'},
    {XKB_KEY_dead_ogonek, u'\u02DB'},
};

QString textOfSymbol(xkb_keysym_t symbol)
{
    // The table is asked first because xkbcommon has no text for dead keys.
    const auto accent = std::ranges::find(deadKeyAccents, symbol, &std::pair<xkb_keysym_t, char16_t>::first);
    if (accent != std::end(deadKeyAccents)) return QString(QChar(accent->second));
    char buffer[16] = {};
    // Zero means that the symbol has no character, as with F1, and a negative result that the
    // buffer is too small; both give an empty text.
    if (xkb_keysym_to_utf8(symbol, buffer, sizeof buffer) <= 0) return {};
    return QString::fromUtf8(buffer);
}

} // namespace

std::shared_ptr<const XkbKeymap> XkbKeymap::fromNames(const std::string& layout, const std::string& variant,
                                                      const std::string& options)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) return nullptr;
    // For the options the difference matters: null takes the default, while an empty string means
    // no options at all.
    const auto orNull = [](const std::string& text) { return text.empty() ? nullptr : text.c_str(); };
    const xkb_rule_names names{nullptr, nullptr, orNull(layout), orNull(variant), orNull(options)};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::make_shared<const XkbKeymap>(context, keymap);
}

XkbKeymap::XkbKeymap(xkb_context* context, xkb_keymap* keymap) : context_(context), keymap_(keymap)
{
    shiftMask_ = namedMask(keymap, XKB_MOD_NAME_SHIFT);
    controlMask_ = namedMask(keymap, XKB_MOD_NAME_CTRL);
    superMask_ = namedMask(keymap, XKB_MOD_NAME_LOGO);
    // Stays 0 when no key sets the chooser; option then leaves the text unchanged.
    levelThreeMask_ = maskOfKeyWithSymbol(keymap, XKB_KEY_ISO_Level3_Shift);
}

XkbKeymap::~XkbKeymap()
{
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

std::uint32_t XkbKeymap::groupCount() const { return xkb_keymap_num_layouts(keymap_); }

std::uint32_t XkbKeymap::modifierMask(std::uint64_t modifiers) const
{
    // Masks of 1 for shift and 128 for level three make 129 when both are held. Flags other than
    // these four are ignored.
    std::uint32_t mask = 0;
    if (modifiers & ModifierFlags::shift) mask |= shiftMask_;
    if (modifiers & ModifierFlags::control) mask |= controlMask_;
    if (modifiers & ModifierFlags::command) mask |= superMask_;
    if (modifiers & ModifierFlags::option) mask |= levelThreeMask_;
    return mask;
}

std::optional<QString> XkbKeymap::text(std::uint16_t virtualKeyCode, std::uint64_t modifiers, std::uint32_t group) const
{
    const auto evdev = evdevKeyCode(virtualKeyCode);
    if (!evdev) return std::nullopt;
    StatePointer state{xkb_state_new(keymap_), &xkb_state_unref};
    if (!state) return std::nullopt;
    // The modifiers count as held down, with none latched or locked, and the group goes in as the
    // locked one, as if the user had switched to it.
    xkb_state_update_mask(state.get(), modifierMask(modifiers), 0, 0, 0, 0, group);
    const xkb_keysym_t* symbols = nullptr;
    // A key may give several symbols at once, whose texts are joined in order; a count of 0 leaves
    // the text empty, which differs from none.
    const int count = xkb_state_key_get_syms(state.get(), *evdev + xkbKeyCodeOffset, &symbols);
    QString text;
    for (int index = 0; index < count; ++index) text += textOfSymbol(symbols[index]);
    return text;
}

} // namespace corvane
