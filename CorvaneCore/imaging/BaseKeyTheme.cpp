/*
 * Draws keyboard caps as images. Both keyImage overloads turn away an undrawable size, build a
 * KeyImage, have configure style it and render it. Label, size and styling are virtual, so a
 * subclass can restyle caps without replacing that path.
 */
#include "CorvaneCore/imaging/BaseKeyTheme.h"

#include <cmath>

namespace corvane {

BaseKeyTheme::BaseKeyTheme(double size) : baseKeySize(size) {}

bool BaseKeyTheme::hasDrawableSize() const
{
    // A NaN size fails these comparisons too and so draws nothing.
    return baseKeySize > 0 && baseKeySize <= maximumBaseKeySize;
}

std::string BaseKeyTheme::label(std::uint32_t modifier) const
{
    switch (modifier) {
    case KeyModifier::command: return "cmd";
    case KeyModifier::option: return "opt";
    case KeyModifier::control: return "ctrl";
    case KeyModifier::shift: return "shift";
    case KeyModifier::function: return "fn";
    default: return {};
    }
}

wren::Size BaseKeyTheme::keySize(std::uint32_t) const
{
    return {baseKeySize, baseKeySize};
}

void BaseKeyTheme::configure(KeyImage& image, std::optional<std::uint32_t>, const std::optional<std::string>&) const
{
    image.keyColor = {0.5, 0.5, 0.5, 1};
    image.textColor = {1, 1, 1, 1};
    image.cornerRadius = 0.1 * baseKeySize;
    // The padding is cut to whole units while the radius is not: a size of 48 gives padding 4 and
    // radius 4.8.
    image.paddind = Padding(std::trunc(0.1 * baseKeySize));
}

std::optional<GraphicsImage> BaseKeyTheme::keyImage(std::uint32_t modifier)
{
    if (!hasDrawableSize() || label(modifier).empty()) return std::nullopt;
    KeyImage image(label(modifier), keySize(modifier));
    image.textAlignement = Position::bottomLeft;
    image.fontHeightRatio = 0.3;
    // Comes after the alignment and font ratio are set, so that an override can change them.
    configure(image, modifier, std::nullopt);
    return image.render();
}

std::optional<GraphicsImage> BaseKeyTheme::keyImage(const std::string& text)
{
    if (!hasDrawableSize()) return std::nullopt;
    KeyImage image(text, {baseKeySize, baseKeySize});
    configure(image, std::nullopt, text);
    return image.render();
}

} // namespace corvane
