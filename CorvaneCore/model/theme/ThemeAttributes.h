#pragma once

#include "CorvaneCore/model/coding/ValueCoding.h"
#include "CorvaneCore/model/values/Color.h"
#include "CorvaneCore/snapshot/HLJSClassName.h"

#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A code theme: the font of code text, the default style, the colour of the window frame around
// the code, and the style of each highlight class. A class whose entry is none is drawn in the
// default style. The JSON form is the root of a theme file and of the built-in themes.
struct ThemeAttributes {
    // One font style, kept as its text. Any text is a value; only "bold" and "italic" change
    // the drawing.
    struct TextAttribute {
        std::string rawValue;

        static TextAttribute bold() { return {"bold"}; }
        static TextAttribute italic() { return {"italic"}; }
        bool operator==(const TextAttribute&) const = default;
    };

    // The colour and font styles of one highlight class.
    struct Attribute {
        std::optional<Color> color; // none: the text keeps the colour of the text around it
        std::vector<TextAttribute> textAttributes;

        // With no arguments it is the empty style that decoding starts from.
        explicit Attribute(std::optional<Color> initialColor = std::nullopt,
                           std::optional<std::vector<TextAttribute>> initialTextAttributes = std::nullopt);

        // The colour, or black when the entry has none.
        Color resolvedColor() const;
    };

    std::optional<std::string> fontName; // none: the system font
    std::optional<double> fontSize;      // none: 13 points
    Attribute defaultAttributes{Color::hex("#000000")};
    std::optional<Color> backgroundColor; // taken by a window frame that uses the theme's colour

    // One entry per highlight class, in the order of HLJSClassName's cases 1 to 28.
    std::optional<Attribute> comment;
    std::optional<Attribute> quote;
    std::optional<Attribute> variable;
    std::optional<Attribute> templateVariable;
    std::optional<Attribute> tag;
    std::optional<Attribute> name;
    std::optional<Attribute> selectorId;
    std::optional<Attribute> selectorClass;
    std::optional<Attribute> regexp;
    std::optional<Attribute> deletion;
    std::optional<Attribute> number;
    std::optional<Attribute> builtIn;
    std::optional<Attribute> literal;
    std::optional<Attribute> type;
    std::optional<Attribute> params;
    std::optional<Attribute> meta;
    std::optional<Attribute> link;
    std::optional<Attribute> attribute;
    std::optional<Attribute> string;
    std::optional<Attribute> symbol;
    std::optional<Attribute> bullet;
    std::optional<Attribute> addition;
    std::optional<Attribute> title;
    std::optional<Attribute> section;
    std::optional<Attribute> keyword;
    std::optional<Attribute> selectorTag;
    std::optional<Attribute> emphasis;
    std::optional<Attribute> strong;

    // "hljs" replaces defaultAttributes; every other class sets its own entry.
    void setAttribute(Attribute style, HLJSClassName className);
};

// `defaultAttributes`, and `textAttributes` of every style, are required; a missing or null
// entry is none and is left out when written.
DecodeStatus decodeValue(const Json& json, ThemeAttributes& value);
Encoded encodeValue(const ThemeAttributes& value);

DecodeStatus decodeValue(const Json& json, ThemeAttributes::Attribute& value);
Encoded encodeValue(const ThemeAttributes::Attribute& value);

DecodeStatus decodeValue(const Json& json, ThemeAttributes::TextAttribute& value);
Encoded encodeValue(const ThemeAttributes::TextAttribute& value);

} // namespace corvane
