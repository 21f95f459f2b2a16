/*
 * Applies a theme to highlighted HTML in three steps: the reader yields plain text and a tree of
 * spans, the spans are painted onto one style per UTF-16 unit, and equal neighbours are merged
 * into format runs. Painting parents before children is what lets inner spans win. If reading
 * fails, the original code is returned in a plain style instead.
 */
#include "CorvaneCore/snapshot/HighlightStyling.h"

#include "CorvaneCore/imaging/UserInterfaceFont.h"

#include "CorvaneCore/snapshot/HighlightedHtmlReader.h"
#include "CorvaneCore/snapshot/ThemeTextStyle.h"
#include "commons/logging/AppLogger.h"


#include <algorithm>
#include <cstddef>
#include <vector>

namespace corvane {
namespace {

// The style of one UTF-16 code unit while the spans are applied.
struct UnitStyle {
    // Index 0 is the theme's base colour, so a default-constructed unit is already unstyled text.
    std::size_t color = 0; // index into StyledUnits::colors
    bool bold = false;
    bool italic = false;
    bool operator==(const UnitStyle&) const = default;
};

struct StyledUnits {
    std::vector<RgbaColor> colors;
    std::vector<UnitStyle> units;
};

// Overwrites the units of the node's range, then recurses, so children repaint their part of it.
void applyAttributes(const ClassRangeNode& node, const ThemeAttributes& theme, StyledUnits& styled)
{
    const auto style = themeSpanStyle(theme, node.classes.split(u' '));
    std::optional<std::size_t> color;
    if (style.color) {
        styled.colors.push_back(*style.color);
        color = styled.colors.size() - 1;
    }
    const auto size = static_cast<qsizetype>(styled.units.size());
    // Clamping keeps the loop inside the text. A span that was never closed has length 0 and
    // styles nothing itself, though its children still apply.
    const auto begin = std::clamp<qsizetype>(node.location, 0, size);
    const auto end = std::clamp<qsizetype>(node.location + node.length, begin, size);
    for (auto index = begin; index < end; ++index) {
        auto& unit = styled.units[static_cast<std::size_t>(index)];
        // A span always sets its font; it keeps the colour around it when it has none.
        unit.bold = style.bold;
        unit.italic = style.italic;
        if (color) unit.color = *color;
    }
    for (const auto& child : node.children) applyAttributes(child, theme, styled);
}

// Colours compare by index, and each coloured span adds its own entry, so neighbouring spans of
// equal colour stay separate runs. Units styled A A B give runs (0, 2) and (2, 1).
QList<QTextLayout::FormatRange> formatRuns(const StyledUnits& styled, const ThemeAttributes& theme)
{
    QList<QTextLayout::FormatRange> formats;
    std::size_t start = 0;
    while (start < styled.units.size()) {
        const auto& style = styled.units[start];
        auto end = start + 1;
        while (end < styled.units.size() && styled.units[end] == style) ++end;
        formats.append({static_cast<int>(start), static_cast<int>(end - start),
                        textFormat(themeFont(theme, style.bold, style.italic), styled.colors[style.color])});
        start = end;
    }
    return formats;
}

} // namespace

HighlightedText styleHighlightedHtml(const QString& html, const QString& code, const ThemeAttributes& theme)
{
    HighlightedText result;
    const auto root = parseHighlightedHtml(html, result.string);
    // The text read so far may be incomplete, so it is dropped in favour of the code.
    if (!root) {
        wren::AppLogger::error(errorDescription(root.error()));
        return plainHighlightedText(code);
    }
    StyledUnits styled{{themeBaseColor(theme)}, std::vector<UnitStyle>(static_cast<std::size_t>(result.string.size()))};
    for (const auto& child : root->children) applyAttributes(child, theme, styled);
    result.formats = formatRuns(styled, theme);
    return result;
}

HighlightedText plainHighlightedText(const QString& code)
{
    HighlightedText result{code, {}};
    if (code.isEmpty()) return result;
    const QFont font = userInterfaceFont(13.0);
    result.formats.append({0, static_cast<int>(code.size()), textFormat(font, RgbaColor{0, 0, 0, 1})});
    return result;
}

} // namespace corvane
