/*
 * Keeps one track's volume settings in start order and free of clashes, so volume need only look
 * at the last setting that has started. Both setters go through setVolumeRamp, which checks the
 * new setting against the stored ones and swaps in a finished list.
 */
#include "platform/media/AudioMixInputParameters.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

bool isVolume(float volume)
{
    return std::isfinite(volume) && volume >= 0 && volume <= 1;
}

// Two settings clash when they start together or when one starts strictly inside the other.
bool clashes(const TimeRange& lhs, const TimeRange& rhs)
{
    if (lhs.start == rhs.start) return true;
    // Touching ends are allowed: beside a ramp from 0 to 2 s, a setting at 2 s passes and one at 1
    // s clashes.
    const auto startsInside = [](const TimeRange& outer, const TimeRange& inner) {
        return outer.start < inner.start && inner.start < outer.end();
    };
    return startsInside(lhs, rhs) || startsInside(rhs, lhs);
}

} // namespace

std::string errorDescription(AudioMixError error)
{
    switch (error) {
    case AudioMixError::invalidVolume: return "The volume is not between 0 and 1.";
    case AudioMixError::invalidTimeRange: return "The time range of the volume is not valid.";
    case AudioMixError::overlappingRamp: return "The volume overlaps another volume setting.";
    }
    return "The volume could not be set.";
}

std::expected<void, AudioMixError> AudioMixInputParameters::setVolume(float volume, const RationalTime& time)
{
    return setVolumeRamp(volume, volume, {time, RationalTime::zero()});
}

std::expected<void, AudioMixError>
AudioMixInputParameters::setVolumeRamp(float startVolume, float endVolume, const TimeRange& timeRange)
{
    if (!isVolume(startVolume) || !isVolume(endVolume)) return std::unexpected(AudioMixError::invalidVolume);
    if (!timeRange.isValid() || !timeRange.end().isNumeric()) return std::unexpected(AudioMixError::invalidTimeRange);

    // Edits go into a copy, so a clash found midway leaves ramps_ as it was.
    std::vector<VolumeRamp> edited;
    for (const VolumeRamp& ramp : ramps_) {
        if (ramp.timeRange == timeRange) continue; // replaced
        if (clashes(ramp.timeRange, timeRange)) return std::unexpected(AudioMixError::overlappingRamp);
        edited.push_back(ramp);
    }
    // Inserting before the first later start keeps the order that volume searches by.
    const auto later = std::ranges::find_if(edited, [&](const VolumeRamp& ramp) { return ramp.timeRange.start > timeRange.start; });
    edited.insert(later, {startVolume, endVolume, timeRange});
    ramps_ = std::move(edited);
    return {};
}

float AudioMixInputParameters::volume(const RationalTime& time) const
{
    if (!time.isNumeric()) return 1;
    // The last setting that has started by then.
    const auto after = std::ranges::find_if(ramps_, [&](const VolumeRamp& ramp) { return ramp.timeRange.start > time; });
    // No setting has started yet; this also covers an empty list and keeps std::prev from stepping
    // before the first element.
    if (after == ramps_.begin()) return 1;
    const VolumeRamp& ramp = *std::prev(after);
    if (!ramp.timeRange.contains(time)) return ramp.endVolume;
    // A ramp from 0 to 1 over 2 to 6 s gives, at 3 s, progress 1/4 and so volume 0.25.
    const double progress = (time - ramp.timeRange.start).seconds() / ramp.timeRange.duration.seconds();
    const double start = static_cast<double>(ramp.startVolume);
    const double end = static_cast<double>(ramp.endVolume);
    return static_cast<float>(start + (end - start) * progress);
}

} // namespace corvane
