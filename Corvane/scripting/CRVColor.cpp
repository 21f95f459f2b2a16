/*
 * Carries a scripted colour to and from its single settings text. Writing gives hex only, so a
 * colour read from a CSS name is written back as digits: "red" becomes "#FF0000FF".
 */
#include "Corvane/scripting/CRVColor.h"

#include "Corvane/scripting/StringCoding.h"
#include "Corvane/settings/ColorHelpers.h"
#include "CorvaneCore/imaging/CSSColors.h"

namespace corvane {

QString CRVColor::colorText(const RgbaColor& color) { return colorHexString(color); }

RgbaColor CRVColor::readColor(QStringView text) { return colorFromHexOrCSS(text.toUtf8().toStdString()); }

void CRVColor::encode(StringEncoderImpl& encoder) const
{
    auto single = encoder.singleValueContainer();
    if (color) single.encode(colorText(*color));
}

std::expected<CRVColor, DecodingError> CRVColor::decode(StringDecoderImpl& decoder)
{
    const auto text = decoder.singleValueContainer().decode<QString>();
    // Only a failed text read is an error; an unknown colour name still decodes.
    if (!text) return std::unexpected(text.error());
    return CRVColor{readColor(*text)};
}

} // namespace corvane
