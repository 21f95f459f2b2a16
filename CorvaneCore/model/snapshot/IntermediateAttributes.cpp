/*
 * Converts the window frame and its button strip to and from JSON, the strip nested in the frame
 * record under buttonAttributes.
 */
#include "CorvaneCore/model/snapshot/IntermediateAttributes.h"

namespace corvane {

DecodeStatus decodeValue(const Json& json, ButtonAttributes& value)
{
    KeyedReader in(json);
    in("buttonType", value.buttonType)("offset", value.offset)("height", value.height);
    return in.finish();
}

Encoded encodeValue(const ButtonAttributes& value)
{
    KeyedWriter out;
    out("buttonType", value.buttonType)("offset", value.offset)("height", value.height);
    return std::move(out).finish();
}

DecodeStatus decodeValue(const Json& json, IntermediateAttributes& value)
{
    KeyedReader in(json);
    in("drawButtons", value.drawButtons)("useThemeColor", value.useThemeColor)("color", value.color)(
        "buttonAttributes", value.buttonAttributes);
    return in.finish();
}

Encoded encodeValue(const IntermediateAttributes& value)
{
    KeyedWriter out;
    // The colour and the button settings are written even when useThemeColor is set or drawButtons
    // is not, so that turning either switch back finds the earlier choice.
    out("drawButtons", value.drawButtons)("useThemeColor", value.useThemeColor)("color", value.color)(
        "buttonAttributes", value.buttonAttributes);
    return std::move(out).finish();
}

} // namespace corvane
