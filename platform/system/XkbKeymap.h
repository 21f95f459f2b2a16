#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct xkb_context;
struct xkb_keymap;

namespace corvane {

// A compiled XKB keymap that gives the text of a virtual key code under the system's modifier
// flags (ModifierFlags.h): shift and control as themselves, command as Super and option as the
// level-3 chooser (AltGr), which is what reaches the layout's third and fourth characters.
class XkbKeymap {
public:
    // A keymap of the installed XKB data for these layout names ("fr", "de" ...); empty texts
    // take the defaults of the environment and of the data. None when it does not compile.
    static std::shared_ptr<const XkbKeymap> fromNames(const std::string& layout, const std::string& variant = {},
                                                      const std::string& options = {});
    // Takes over a keymap and its context (one reference of each).
    XkbKeymap(xkb_context* context, xkb_keymap* keymap);
    ~XkbKeymap();
    XkbKeymap(const XkbKeymap&) = delete;
    XkbKeymap& operator=(const XkbKeymap&) = delete;

    // The text the key shows in the layout group (input source) with these modifiers, the
    // accents of dead keys as their spacing forms; empty for a key without a symbol there. None
    // for codes no PC keyboard has.
    std::optional<QString> text(std::uint16_t virtualKeyCode, std::uint64_t modifiers, std::uint32_t group = 0) const;

    std::uint32_t groupCount() const;

private:
    std::uint32_t modifierMask(std::uint64_t modifiers) const;

    xkb_context* context_;
    xkb_keymap* keymap_;
    std::uint32_t shiftMask_ = 0;
    std::uint32_t controlMask_ = 0;
    std::uint32_t superMask_ = 0;
    std::uint32_t levelThreeMask_ = 0;
};

} // namespace corvane
