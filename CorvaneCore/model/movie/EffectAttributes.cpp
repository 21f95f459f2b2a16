#include "CorvaneCore/model/movie/EffectAttributes.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <utility>

namespace corvane {

DecodeStatus decodeValue(const Json& json, EffectAttributes& value)
{
    KeyedReader in(json);
    in("effectName", value.effectName)("startTime", value.startTime)("duration", value.duration)(
        "enterDuration", value.enterDuration)("exitDuration", value.exitDuration)(
        "enterTimingFunction", value.enterTimingFunction)("exitTimingFunction", value.exitTimingFunction)(
        "rectValues", value.rectValues)("pointValues", value.pointValues)("floatValues", value.floatValues)(
        "properties", value.properties);
    return in.finish();
}

Encoded encodeValue(const EffectAttributes& value)
{
    KeyedWriter out;
    out("effectName", value.effectName)("startTime", value.startTime)("duration", value.duration)(
        "enterDuration", value.enterDuration)("exitDuration", value.exitDuration)(
        "enterTimingFunction", value.enterTimingFunction)("exitTimingFunction", value.exitTimingFunction)(
        "rectValues", value.rectValues)("pointValues", value.pointValues)("floatValues", value.floatValues)(
        "properties", value.properties);
    return std::move(out).finish();
}

} // namespace corvane
