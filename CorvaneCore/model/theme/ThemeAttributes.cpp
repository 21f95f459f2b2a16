/*
 * Reads, writes and changes the styles of a code theme through one table that pairs the JSON key
 * of a highlight class with the member holding its style. Both theme codings walk the table, while
 * setAttribute picks a row by the class's number, so the order of the rows matters as much as
 * their keys. Single styles and font styles have codings of their own below.
 */
#include "CorvaneCore/model/theme/ThemeAttributes.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <array>
#include <string_view>
#include <utility>

namespace corvane {
namespace {

using Entry = std::optional<ThemeAttributes::Attribute> ThemeAttributes::*;

// Holds a pointer to member, not an address, so one constant table serves every ThemeAttributes
// object.
struct ClassEntry {
    std::string_view key;
    Entry member;
};

// The per-class entries with their JSON keys, indexed by HLJSClassName case minus one.
constexpr std::array<ClassEntry, 28> classEntries{{
    {"comment", &ThemeAttributes::comment},
    {"quote", &ThemeAttributes::quote},
    {"variable", &ThemeAttributes::variable},
    {"templateVariable", &ThemeAttributes::templateVariable},
    {"tag", &ThemeAttributes::tag},
    {"name", &ThemeAttributes::name},
    {"selectorId", &ThemeAttributes::selectorId},
    {"selectorClass", &ThemeAttributes::selectorClass},
    {"regexp", &ThemeAttributes::regexp},
    {"deletion", &ThemeAttributes::deletion},
    {"number", &ThemeAttributes::number},
    {"builtIn", &ThemeAttributes::builtIn},
    {"literal", &ThemeAttributes::literal},
    {"type", &ThemeAttributes::type},
    {"params", &ThemeAttributes::params},
    {"meta", &ThemeAttributes::meta},
    {"link", &ThemeAttributes::link},
    {"attribute", &ThemeAttributes::attribute},
    {"string", &ThemeAttributes::string},
    {"symbol", &ThemeAttributes::symbol},
    {"bullet", &ThemeAttributes::bullet},
    {"addition", &ThemeAttributes::addition},
    {"title", &ThemeAttributes::title},
    {"section", &ThemeAttributes::section},
    {"keyword", &ThemeAttributes::keyword},
    {"selectorTag", &ThemeAttributes::selectorTag},
    {"emphasis", &ThemeAttributes::emphasis},
    {"strong", &ThemeAttributes::strong},
}};
// The enum's first case has no row, hence the one added: 28 rows for 29 texts. This checks the
// count, not the order; two swapped rows would still compile and make setAttribute fill the wrong
// member.
static_assert(classEntries.size() + 1 == EnumTexts<HLJSClassName>::texts.size());

} // namespace

// An absent list of font styles and an empty one end up the same, as an empty vector.
ThemeAttributes::Attribute::Attribute(std::optional<Color> initialColor,
                                      std::optional<std::vector<TextAttribute>> initialTextAttributes)
    : color(std::move(initialColor)),
      textAttributes(std::move(initialTextAttributes).value_or(std::vector<TextAttribute>{}))
{
}

// Black is given only to the caller; color itself stays none and is encoded as such.
Color ThemeAttributes::Attribute::resolvedColor() const { return color.value_or(Color::hex("#000000")); }

// Replaces the whole style without merging: a new style with no colour drops the colour set
// before.
void ThemeAttributes::setAttribute(Attribute style, HLJSClassName className)
{
    // Case 0 goes to the default style, and case n to row n - 1: comment, case 1, takes row 0 and
    // strong, case 28, takes row 27. className must be a real case, as the index is not checked.
    const auto index = static_cast<std::size_t>(className);
    if (index == 0)
        defaultAttributes = std::move(style);
    else
        this->*classEntries[index - 1].member = std::move(style);
}

DecodeStatus decodeValue(const Json& json, ThemeAttributes& value)
{
    KeyedReader in(json);
    in("fontName", value.fontName)("fontSize", value.fontSize);
    in.required("defaultAttributes", value.defaultAttributes);
    in("backgroundColor", value.backgroundColor);
    for (const auto& entry : classEntries) in(entry.key, value.*entry.member);
    return in.finish();
}

Encoded encodeValue(const ThemeAttributes& value)
{
    KeyedWriter out;
    out("fontName", value.fontName)("fontSize", value.fontSize)("defaultAttributes", value.defaultAttributes)(
        "backgroundColor", value.backgroundColor);
    for (const auto& entry : classEntries) out(entry.key, value.*entry.member);
    return std::move(out).finish();
}

DecodeStatus decodeValue(const Json& json, ThemeAttributes::Attribute& value)
{
    KeyedReader in(json);
    in("color", value.color);
    // A style of only a colour fails to decode, while one with an empty textAttributes list and no
    // colour is accepted.
    in.required("textAttributes", value.textAttributes);
    return in.finish();
}

Encoded encodeValue(const ThemeAttributes::Attribute& value)
{
    KeyedWriter out;
    out("color", value.color)("textAttributes", value.textAttributes);
    return std::move(out).finish();
}

DecodeStatus decodeValue(const Json& json, ThemeAttributes::TextAttribute& value)
{
    // A font style is a bare JSON string, not an object with a key. Any string is kept, even one
    // the drawing ignores, so it survives being written again.
    return decodeValue(json, value.rawValue);
}

Encoded encodeValue(const ThemeAttributes::TextAttribute& value) { return encodeValue(value.rawValue); }

} // namespace corvane
