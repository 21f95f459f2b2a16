#pragma once

#include "CorvaneCore/model/values/MediaTime.h"
#include "platform/media/RationalTime.h"

#include <optional>

namespace corvane {

// The conversions between the model's times and the media times that the settings hold.

// The value truncated toward zero over the same time scale. A value without a 64-bit integer
// (not finite, too large) becomes 0 rather than an invalid time, so that a stored document with
// such a time still loads; a time scale of zero or less becomes 1.
RationalTime settingsTime(const MediaTime& time);

// The same conversion where it needs no substitute: none when the value has no 64-bit integer
// or the time scale is zero or less. For callers that would rather leave such a time out.
std::optional<RationalTime> faithfulSettingsTime(const MediaTime& time);

// The value and time scale unchanged. A time without a number (invalid, indefinite) becomes the
// model's zero, since the model stores only numbers over a positive time scale.
MediaTime modelTime(const RationalTime& time);

} // namespace corvane
