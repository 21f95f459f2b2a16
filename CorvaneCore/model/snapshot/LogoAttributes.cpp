#include "CorvaneCore/model/snapshot/LogoAttributes.h"

namespace corvane {

bool LogoAttributes::hasLogoImage() const { return logo && logo->hasPicture(); }

std::optional<QImage> LogoAttributes::logoPicture() const
{
    if (!logo) return std::nullopt;
    return logo->picture;
}

DecodeStatus decodeValue(const Json& json, LogoAttributes& value)
{
    // Unlike the other fields, a missing or null logo does not keep the default: it is absent.
    value.logo.reset();
    KeyedReader in(json);
    in("logo", value.logo)("position", value.position)("padding", value.padding)("scale", value.scale);
    return in.finish();
}

Encoded encodeValue(const LogoAttributes& value)
{
    KeyedWriter out;
    out("logo", value.logo)("position", value.position)("padding", value.padding)("scale", value.scale);
    return std::move(out).finish();
}

} // namespace corvane
