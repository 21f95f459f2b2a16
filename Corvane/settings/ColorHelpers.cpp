#include "Corvane/settings/ColorHelpers.h"

#include "CorvaneCore/imaging/ColorHex.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace corvane {

namespace {

// The colour of hex text of a wrong length: a purple that stands out where a colour went wrong.
constexpr RgbaColor wrongLengthColor{0.3, 0.0, 0.3, 1.0};

constexpr RgbaColor opaqueBlack{0.0, 0.0, 0.0, 1.0};

// A component clamped to 0...1, times 255, truncated: 1.2 gives FF, not the 32 its byte would wrap
// to; a component that is not a number gives 00.
unsigned componentByte(double value)
{
    if (std::isnan(value)) return 0;
    return static_cast<unsigned>(std::trunc(std::clamp(value, 0.0, 1.0) * 255.0));
}

} // namespace

RgbaColor colorFromHexText(QStringView text)
{
    return colorFromHex(text.toUtf8().toStdString(), wrongLengthColor);
}

QString colorHexString(const RgbaColor& color)
{
    return QString::asprintf("#%02X%02X%02X%02X", componentByte(color.red), componentByte(color.green),
                             componentByte(color.blue), componentByte(color.alpha));
}

// randomColor() is the core's own (CorvaneCore/imaging/ColorValues.cpp).

CorvaneColorList CorvaneColorList::makeDefault()
{
    static constexpr std::pair<const char*, const char*> table[] = {
        {"Clear", "#00000000"}, {"Black", "#000000"},  {"Silver", "#C0C0C0"}, {"Gray", "#808080"},
        {"White", "#FFFFFF"},   {"Maroon", "#800000"}, {"Red", "#FF0000"},    {"Purple", "#800080"},
        {"Fuchsia", "#FF00FF"}, {"Green", "#008000"},  {"Lime", "#00FF00"},   {"Olive", "#808000"},
        {"Yellow", "#FFFF00"},  {"Navy", "#000080"},   {"Blue", "#0000FF"},   {"Teal", "#008080"},
        {"Aqua", "#00FFFF"},
    };
    CorvaneColorList list;
    list.name_ = QStringLiteral("Corvane");
    for (const auto& [key, hex] : table) list.entries_.emplace_back(QString::fromLatin1(key), colorFromHex(hex, opaqueBlack));
    return list;
}

std::optional<RgbaColor> CorvaneColorList::color(QStringView key) const
{
    const auto found = std::ranges::find_if(entries_, [key](const auto& entry) { return entry.first == key; });
    if (found == entries_.end()) return std::nullopt;
    return found->second;
}

} // namespace corvane
