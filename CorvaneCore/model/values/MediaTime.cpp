/*
 * Turns a real count of time units into the whole-unit media time, and stores the pair as JSON.
 * seconds() goes through cmTime() and so drops the same fraction, while encoding and storedAlike()
 * work on the untruncated fields.
 */
#include "CorvaneCore/model/values/MediaTime.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <cmath>

namespace corvane {

const MediaTime& MediaTime::zero()
{
    static const MediaTime time{};
    return time;
}

RationalTime MediaTime::cmTime() const
{
    const double units = std::trunc(value);
    // The range is checked before the cast, because casting a double that does not fit 64 bits is
    // undefined. The upper bound is excluded since the largest integer is 2^63 - 1, while -2^63
    // itself fits. A value of -2.9 truncates to -2.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (timeScale <= 0 || !std::isfinite(units) || units < -limit || units >= limit) return RationalTime::invalid();
    return {static_cast<std::int64_t>(units), timeScale};
}

double MediaTime::seconds() const { return cmTime().seconds(); }

DecodeStatus decodeValue(const Json& json, MediaTime& value)
{
    KeyedReader in(json);
    in.required("value", value.value)("timeScale", value.timeScale);
    // A time scale of zero or less has no seconds; reading one would only defer the failure to
    // the first use of the time.
    if (!in.failed() && value.timeScale <= 0)
        in.fail("timeScale", {DecodingErrorKind::dataCorrupted,
                              "Time scale " + std::to_string(value.timeScale) + " is not above 0", {}});
    return in.finish();
}

Encoded encodeValue(const MediaTime& value)
{
    KeyedWriter out;
    out("value", value.value)("timeScale", value.timeScale);
    return std::move(out).finish();
}

bool storedAlike(const MediaTime& one, const MediaTime& other)
{
    return storedAlike(one.value, other.value) && storedAlike(one.timeScale, other.timeScale);
}

} // namespace corvane
