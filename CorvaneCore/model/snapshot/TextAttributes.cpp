/*
 * Reads and writes the text settings of a snapshot, and gives its two optional names in the form
 * callers need: the font as absent when empty, the theme as empty when absent.
 */
#include "CorvaneCore/model/snapshot/TextAttributes.h"

namespace corvane {

std::optional<std::string> TextAttributes::nonEmptyFontName() const
{
    if (!fontName || fontName->empty()) return std::nullopt;
    return fontName;
}

std::string TextAttributes::themeName() const { return theme.value_or(std::string()); }

DecodeStatus decodeValue(const Json& json, TextAttributes& value)
{
    // Missing or null names read as empty text, never as absent.
    value.fontName = std::string();
    value.theme = std::string();
    // Runs after the two resets above; in the other order they would wipe the names just read.
    KeyedReader in(json);
    in("fontName", value.fontName)("fontSize", value.fontSize)("padding", value.padding)("language", value.language)(
        "theme", value.theme);
    return in.finish();
}

Encoded encodeValue(const TextAttributes& value)
{
    KeyedWriter out;
    out("fontName", value.fontName)("fontSize", value.fontSize)("padding", value.padding)("language", value.language)(
        "theme", value.theme);
    return std::move(out).finish();
}

} // namespace corvane
