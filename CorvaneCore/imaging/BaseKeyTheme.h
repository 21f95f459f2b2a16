#pragma once

#include "CorvaneCore/imaging/KeyImage.h"
#include "CorvaneCore/imaging/KeyThemeProtocol.h"

namespace corvane {

// Square grey caps with the modifier's name in small letters at the lower left; text caps
// show the text in the middle. Subclasses change the colours, sizes and labels.
class BaseKeyTheme : public KeyThemeProtocol {
public:
    explicit BaseKeyTheme(double baseKeySize);

    // Sizes beyond this, or not above 0, draw no caps.
    static constexpr double maximumBaseKeySize = 4096;

    double baseKeySize;

    std::optional<GraphicsImage> keyImage(std::uint32_t modifier) override;
    std::optional<GraphicsImage> keyImage(const std::string& text) override;

    // The text of a modifier's cap; empty for anything but a single known bit.
    virtual std::string label(std::uint32_t modifier) const;
    virtual wren::Size keySize(std::uint32_t modifier) const;
    // Styles a cap; it is given either the modifier or the text of the cap.
    virtual void configure(KeyImage& image, std::optional<std::uint32_t> modifier,
                           const std::optional<std::string>& text) const;

protected:
    bool hasDrawableSize() const;
};

} // namespace corvane
