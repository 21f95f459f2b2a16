/*
 * Resolves colour texts in two steps: CSSColors::hex turns a name or "#" text into hex text, and
 * colorFromHex turns that into a colour. An unknown name becomes black hex text rather than an
 * error. colorFromHexOrCSS hands "#" texts straight to colorFromHex, without the digit doubling
 * that colorFromCSS gets from hashText.
 */
#include "CorvaneCore/imaging/CSSColors.h"

#include "CorvaneCore/imaging/CSSColorTable.h"
#include "CorvaneCore/imaging/ColorHex.h"
#include "CorvaneCore/imaging/PerceivedCharacters.h"

#include <QString>

#include <unordered_map>

namespace corvane {
namespace {

constexpr std::string_view unknownColor = "#000000";

const std::unordered_map<std::string_view, std::string_view>& namedColors()
{
    // Built on the first call, once even under racing threads; the entries are views, so the
    // table's text must outlive the map.
    static const auto table = [] {
        std::unordered_map<std::string_view, std::string_view> names;
        for (const CSSColorName& entry : cssColorTable) names.emplace(entry.name, entry.hex);
        return names;
    }();
    return table;
}

// "#" texts come from users as well as from code, so a wrong length is an unknown colour rather
// than a reason to stop.
std::string hashText(std::string_view text)
{
    const std::vector<QString> characters =
        perceivedCharacters(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (characters.size() == 7) return std::string(text);
    if (characters.size() != 4) return std::string(unknownColor);
    QString doubled = characters[0];
    // Starts after the "#": "#f0a" grows by "ff", "00" and "aa" to "#ff00aa".
    for (std::size_t index = 1; index < characters.size(); ++index) doubled += characters[index] + characters[index];
    return doubled.toStdString();
}

} // namespace

std::string CSSColors::hex(std::string_view named)
{
    if (named.starts_with('#')) return hashText(named);
    const auto found = namedColors().find(named);
    return std::string(found == namedColors().end() ? unknownColor : found->second);
}

RgbaColor colorFromCSS(std::string_view name) { return colorFromHex(CSSColors::hex(name)); }

RgbaColor colorFromHexOrCSS(std::string_view text)
{
    if (text.starts_with('#')) return colorFromHex(text);
    const std::string lowered = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
    return colorFromHex(CSSColors::hex(lowered));
}

} // namespace corvane
