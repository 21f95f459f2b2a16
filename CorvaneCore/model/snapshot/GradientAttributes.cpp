#include "CorvaneCore/model/snapshot/GradientAttributes.h"

#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "CorvaneCore/model/coding/JsonText.h"

namespace corvane {

std::optional<std::string> GradientAttributes::jsonString() const { return corvane::jsonString(*this); }

std::optional<GradientAttributes> GradientAttributes::fromJson(std::string_view text)
{
    return fromJsonText<GradientAttributes>(text);
}

DecodeStatus decodeValue(const Json& json, GradientAttributes& value)
{
    // The preset name is read last, so that a bad member fails before any lookup happens.
    KeyedReader in(json);
    in("type", value.type)("colors", value.colors)("offsets", value.offsets)("angle", value.angle);
    in("presetName", value.presetName);
    if (auto status = in.finish(); !status) return status;

    if (value.presetName) {
        // Built-in texts carry no preset name, so the substitution never repeats.
        if (auto preset = BuiltInGradientAttributes::lookup(*value.presetName)) {
            value.type = preset->type;
            value.colors = std::move(preset->colors);
            value.offsets = std::move(preset->offsets);
            value.angle = preset->angle;
        }
    }
    return {};
}

Encoded encodeValue(const GradientAttributes& value)
{
    KeyedWriter out;
    out("presetName", value.presetName)("type", value.type)("colors", value.colors)("offsets", value.offsets)(
        "angle", value.angle);
    return std::move(out).finish();
}

} // namespace corvane
