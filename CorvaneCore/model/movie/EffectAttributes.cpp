/*
 * Reads, writes and compares an effect over the same eleven fields. The three lists must stay in
 * step: a field left out of storedAlike would make effects that differ only there count as alike,
 * and one missing from the writer would come back as its default.
 */
#include "CorvaneCore/model/movie/EffectAttributes.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <utility>

namespace corvane {

DecodeStatus decodeValue(const Json& json, EffectAttributes& value)
{
    KeyedReader in(json);
    // The order here decides only which of several bad members is reported; fields read before the
    // failure keep their new values.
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
    // This order is the member order in the JSON. Empty lists are still written, because only
    // optionals are left out.
    out("effectName", value.effectName)("startTime", value.startTime)("duration", value.duration)(
        "enterDuration", value.enterDuration)("exitDuration", value.exitDuration)(
        "enterTimingFunction", value.enterTimingFunction)("exitTimingFunction", value.exitTimingFunction)(
        "rectValues", value.rectValues)("pointValues", value.pointValues)("floatValues", value.floatValues)(
        "properties", value.properties);
    // finish() moves the collected members out and can be called only on an rvalue.
    return std::move(out).finish();
}

bool storedAlike(const EffectAttributes& one, const EffectAttributes& other)
{
    // Stops at the first difference, with the single values before the lists. A NaN in floatValues
    // makes an effect unlike even itself, since it cannot be written.
    return storedAlike(one.effectName, other.effectName) && storedAlike(one.startTime, other.startTime) &&
           storedAlike(one.duration, other.duration) && storedAlike(one.enterDuration, other.enterDuration) &&
           storedAlike(one.exitDuration, other.exitDuration) &&
           storedAlike(one.enterTimingFunction, other.enterTimingFunction) &&
           storedAlike(one.exitTimingFunction, other.exitTimingFunction) &&
           storedAlike(one.rectValues, other.rectValues) && storedAlike(one.pointValues, other.pointValues) &&
           storedAlike(one.floatValues, other.floatValues) && storedAlike(one.properties, other.properties);
}

} // namespace corvane
