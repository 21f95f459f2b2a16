/*
 * Supplies the four looks of the key caps and the factory that picks one of them. Each look is a
 * set of overrides of BaseKeyTheme: keySize gives the extent of a modifier cap, label its text,
 * and configure adjusts the KeyImage. Every configure here calls its parent first and then
 * overwrites fields, so a symbol look keeps the colours of the look it derives from and changes
 * only the shape, the label and the placement.
 */
#include "CorvaneCore/imaging/KeyThemes.h"

namespace corvane {

namespace {

// Width over height of the caps that carry a name: a base size of 100 gives a cap of 130 by 100.
constexpr double kWideKeyRatio = 1.3;
const RgbaColor kBlack{0, 0, 0, 1};
const RgbaColor kWhite{1, 1, 1, 1};

void centreSymbol(KeyImage& image)
{
    image.textAlignement = Position::middleCenter;
    image.fontHeightRatio = 0.5;
}

} // namespace

std::string modifierSymbol(std::uint32_t modifier)
{
    // The whole value is compared, not its single bits: command with shift is 9, which matches no
    // case and gives an empty string, as 0 does.
    switch (modifier) {
    case KeyModifier::command: return "\u2318";
    case KeyModifier::option: return "\u2325";
    case KeyModifier::control: return "\u2303";
    case KeyModifier::shift: return "\u21E7";
    case KeyModifier::function: return "fn";
    default: return {};
    }
}

std::unique_ptr<KeyThemeProtocol> makeKeyTheme(HotKeyAttributes::KeyTheme theme, double baseKeySize)
{
    switch (theme) {
    case HotKeyAttributes::KeyTheme::gray: return std::make_unique<GrayKeyTheme>(baseKeySize);
    case HotKeyAttributes::KeyTheme::dark: return std::make_unique<DarkKeyTheme>(baseKeySize);
    case HotKeyAttributes::KeyTheme::symbolgray: return std::make_unique<SymbolGrayKeyTheme>(baseKeySize);
    case HotKeyAttributes::KeyTheme::symboldark: return std::make_unique<SymbolDarkKeyTheme>(baseKeySize);
    }
    // Reached only by a value that is none of the enumerators; the grey look stands in, so the
    // caller gets a theme in that case too.
    return std::make_unique<GrayKeyTheme>(baseKeySize);
}

GrayKeyTheme::GrayKeyTheme(double size) : BaseKeyTheme(size) {}

wren::Size GrayKeyTheme::keySize(std::uint32_t) const
{
    return {kWideKeyRatio * baseKeySize, baseKeySize};
}

DarkKeyTheme::DarkKeyTheme(double size) : BaseKeyTheme(size) {}

wren::Size DarkKeyTheme::keySize(std::uint32_t) const
{
    return {kWideKeyRatio * baseKeySize, baseKeySize};
}

void DarkKeyTheme::configure(KeyImage& image, std::optional<std::uint32_t> modifier,
                             const std::optional<std::string>& text) const
{
    // The base goes first so that the two colours below have the last word.
    BaseKeyTheme::configure(image, modifier, text);
    image.keyColor = kBlack;
    image.textColor = kWhite;
}

SymbolGrayKeyTheme::SymbolGrayKeyTheme(double size) : GrayKeyTheme(size) {}

wren::Size SymbolGrayKeyTheme::keySize(std::uint32_t) const
{
    return {baseKeySize, baseKeySize};
}

std::string SymbolGrayKeyTheme::label(std::uint32_t modifier) const
{
    return modifierSymbol(modifier);
}

void SymbolGrayKeyTheme::configure(KeyImage& image, std::optional<std::uint32_t> modifier,
                                   const std::optional<std::string>& text) const
{
    GrayKeyTheme::configure(image, modifier, text);
    // Applied whether a modifier or a text was passed, and after the parent, so that its placement
    // and font ratio win.
    centreSymbol(image);
}

SymbolDarkKeyTheme::SymbolDarkKeyTheme(double size) : DarkKeyTheme(size) {}

wren::Size SymbolDarkKeyTheme::keySize(std::uint32_t) const
{
    return {baseKeySize, baseKeySize};
}

std::string SymbolDarkKeyTheme::label(std::uint32_t modifier) const
{
    return modifierSymbol(modifier);
}

void SymbolDarkKeyTheme::configure(KeyImage& image, std::optional<std::uint32_t> modifier,
                                   const std::optional<std::string>& text) const
{
    // Brings the black key and white text; centreSymbol leaves both alone.
    DarkKeyTheme::configure(image, modifier, text);
    centreSymbol(image);
}

} // namespace corvane
