#pragma once

#include "platform/media/AudioMix.h"
#include "platform/media/AudioSampleReader.h"
#include "platform/media/MediaComposition.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace corvane {

// The audio of a composition mixed down: every audio track read sample-exact through its
// segments, each at its volume of the audio mix (1 without one) sample by sample, summed and
// kept within [-1, 1]. A mono track plays at full level on every channel. Empty segments and the
// time past a track's end are silence.
//
// Samples count from composition time zero at the mixer's rate, in planar float with the mixer's
// channels. Reads of increasing ranges decode forward; every (file, track) gets one reader, kept.
//
// Not thread-safe: one owner reads at a time.
class CompositionAudioMixer {
public:
    CompositionAudioMixer(std::shared_ptr<const MediaComposition> composition, std::optional<AudioMix> audioMix,
                          int sampleRate, int channels);
    ~CompositionAudioMixer();

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Whether the composition has an audio track.
    bool hasAudio() const;

    // `count` samples of the mix from sample `first` on, as a frame whose pts is `first`.
    std::expected<SharedFrame, MediaReadError> read(std::int64_t first, int count);

private:
    using ReaderKey = std::pair<std::filesystem::path, TrackId>;

    // Adds what the track plays over [first, first + count) into the planes.
    std::expected<void, MediaReadError> addTrack(const CompositionTrack& track, std::int64_t first, int count,
                                                 std::vector<float*>& planes);
    std::expected<void, MediaReadError> addSegment(const CompositionTrack& track, const CompositionTrackSegment& segment,
                                                   std::int64_t first, int count, std::vector<float*>& planes);
    std::expected<AudioSampleReader*, MediaReadError> reader(const CompositionSource& source);
    std::int64_t samplesAt(const RationalTime& time) const;

    std::shared_ptr<const MediaComposition> composition_;
    std::optional<AudioMix> audioMix_;
    int sampleRate_;
    int channels_;
    std::map<std::filesystem::path, std::shared_ptr<const MediaAsset>> assets_;
    std::map<ReaderKey, std::unique_ptr<AudioSampleReader>> readers_;
};

} // namespace corvane
