#pragma once

#include "Corvane/scripting/StringCodable.h"
#include "platform/graphics/RgbaColor.h"

#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

namespace corvane {

// A colour of the scripted settings in the settings string: one value text, "#RRGGBBAA".
struct CRVColor {
    std::optional<RgbaColor> color; // none writes nothing, so that its key is missing

    // "#" and red, green, blue and alpha as two upper-case hex digits each (times 255, cut
    // toward zero, within 0...255).
    static QString colorText(const RgbaColor& color);
    // A text that begins with "#" is hex text (six digits opaque, eight with alpha, any other
    // length grey); any other is lower-cased and looked up as a CSS name (black when unknown).
    // Never fails.
    static RgbaColor readColor(QStringView text);

    void encode(StringEncoderImpl& encoder) const;
    static std::expected<CRVColor, DecodingError> decode(StringDecoderImpl& decoder);
};

} // namespace corvane
