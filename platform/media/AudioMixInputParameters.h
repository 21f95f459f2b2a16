#pragma once

#include "platform/media/TimeRange.h"
#include "platform/media/TrackId.h"

#include <expected>
#include <string>
#include <vector>

namespace corvane {

// Why a volume setting was refused; a refused setting changes nothing.
enum class AudioMixError {
    invalidVolume,    // not a number from 0 to 1
    invalidTimeRange, // a time or range that is not numeric, or a negative duration
    overlappingRamp,  // the setting falls within, or starts with, another one
};

std::string errorDescription(AudioMixError error);

// The volume of one composition track over time. Before the first setting the volume is 1; within
// a ramp it goes linearly from the ramp's start volume to its end volume; after a setting it stays
// at that setting's end volume until the next one starts.
class AudioMixInputParameters {
public:
    // A volume setting; a volume set at one time is a ramp of no duration.
    struct VolumeRamp {
        float startVolume = 1;
        float endVolume = 1;
        TimeRange timeRange;

        bool operator==(const VolumeRamp&) const = default;
    };

    explicit AudioMixInputParameters(TrackId trackId) : trackId_(trackId) {}

    TrackId trackId() const { return trackId_; }

    // The volume from `time` on.
    std::expected<void, AudioMixError> setVolume(float volume, const RationalTime& time);
    // A linear change over `timeRange`. A setting with the same time range as an earlier one
    // replaces it; one that overlaps another is refused.
    std::expected<void, AudioMixError> setVolumeRamp(float startVolume, float endVolume, const TimeRange& timeRange);

    // In time order.
    const std::vector<VolumeRamp>& volumeRamps() const { return ramps_; }
    // The volume at a time; 1 for a time that is not numeric.
    float volume(const RationalTime& time) const;

    bool operator==(const AudioMixInputParameters&) const = default;

private:
    TrackId trackId_;
    std::vector<VolumeRamp> ramps_;
};

} // namespace corvane
