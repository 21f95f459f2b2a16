#pragma once

#include "CorvaneCore/imaging/BaseKeyTheme.h"

namespace corvane {

// Wide grey modifier caps with their names.
class GrayKeyTheme : public BaseKeyTheme {
public:
    explicit GrayKeyTheme(double baseKeySize);
    wren::Size keySize(std::uint32_t modifier) const override;
};

// Wide black modifier caps with their names.
class DarkKeyTheme : public BaseKeyTheme {
public:
    explicit DarkKeyTheme(double baseKeySize);
    wren::Size keySize(std::uint32_t modifier) const override;
    void configure(KeyImage& image, std::optional<std::uint32_t> modifier,
                   const std::optional<std::string>& text) const override;
};

// Square grey caps with the modifier's symbol in the middle.
class SymbolGrayKeyTheme : public GrayKeyTheme {
public:
    explicit SymbolGrayKeyTheme(double baseKeySize);
    wren::Size keySize(std::uint32_t modifier) const override;
    std::string label(std::uint32_t modifier) const override;
    void configure(KeyImage& image, std::optional<std::uint32_t> modifier,
                   const std::optional<std::string>& text) const override;
};

// Square black caps with the modifier's symbol in the middle.
class SymbolDarkKeyTheme : public DarkKeyTheme {
public:
    explicit SymbolDarkKeyTheme(double baseKeySize);
    wren::Size keySize(std::uint32_t modifier) const override;
    std::string label(std::uint32_t modifier) const override;
    void configure(KeyImage& image, std::optional<std::uint32_t> modifier,
                   const std::optional<std::string>& text) const override;
};

// The symbol of a modifier as the symbol themes show it: ⌘ ⌥ ⌃ ⇧ and "fn".
std::string modifierSymbol(std::uint32_t modifier);

} // namespace corvane
