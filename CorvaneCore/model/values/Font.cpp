/*
 * Reads and writes a font as a JSON object of name, size, color and traits, with the same four
 * keys in both directions so that a written font reads back.
 */
#include "CorvaneCore/model/values/Font.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

namespace corvane {

DecodeStatus decodeValue(const Json& json, Font& value)
{
    KeyedReader in(json);
    in("name", value.name)("size", value.size)("color", value.color)("traits", value.traits);
    return in.finish();
}

Encoded encodeValue(const Font& value)
{
    KeyedWriter out;
    out("name", value.name)("size", value.size)("color", value.color)("traits", value.traits);
    return std::move(out).finish();
}

} // namespace corvane
