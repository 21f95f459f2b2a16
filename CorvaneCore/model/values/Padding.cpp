/*
 * Reads and writes the four insets under the same four keys, which must stay alike in both
 * functions for a written padding to read back.
 */
#include "CorvaneCore/model/values/Padding.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

namespace corvane {

const Padding& Padding::zero()
{
    // Built once from the members' defaults of 0, so the reference stays valid after the call.
    static const Padding padding;
    return padding;
}

DecodeStatus decodeValue(const Json& json, Padding& value)
{
    KeyedReader in(json);
    in("top", value.top)("leading", value.leading)("bottom", value.bottom)("trailing", value.trailing);
    return in.finish();
}

Encoded encodeValue(const Padding& value)
{
    KeyedWriter out;
    out("top", value.top)("leading", value.leading)("bottom", value.bottom)("trailing", value.trailing);
    return std::move(out).finish();
}

} // namespace corvane
