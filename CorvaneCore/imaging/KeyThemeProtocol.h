#pragma once

#include "CorvaneCore/model/snapshot/HotKeyAttributes.h"
#include "platform/graphics/GraphicsImage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace corvane {

// The single modifier bits of a recorded key press that a key cap can show.
namespace KeyModifier {
inline constexpr std::uint32_t command = 1;
inline constexpr std::uint32_t option = 2;
inline constexpr std::uint32_t control = 4;
inline constexpr std::uint32_t shift = 8;
inline constexpr std::uint32_t function = 16;
} // namespace KeyModifier

// A look of the key caps of the key-press overlay. Caps are images whose extent starts at the
// origin.
class KeyThemeProtocol {
public:
    virtual ~KeyThemeProtocol() = default;

    // The cap of one modifier bit; none for no bit, several bits or an unknown bit.
    virtual std::optional<GraphicsImage> keyImage(std::uint32_t modifier) = 0;
    // The cap of a key's text; none when the text cannot be drawn.
    virtual std::optional<GraphicsImage> keyImage(const std::string& text) = 0;
};

// The theme of the overlay's choice, for caps of the base size in pixels.
std::unique_ptr<KeyThemeProtocol> makeKeyTheme(HotKeyAttributes::KeyTheme theme, double baseKeySize);

} // namespace corvane
