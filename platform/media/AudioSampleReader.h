#pragma once

#include "platform/media/MediaAsset.h"
#include "platform/media/MediaInput.h"
#include "platform/media/SampleBuffer.h"
#include "platform/media/TimeRange.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>

namespace corvane {

// The PCM the samples are delivered in; a rate or channel count of zero keeps the track's own.
struct AudioOutputSettings {
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_FLTP;
    int sampleRate = 0;
    int channels = 0;

    bool operator==(const AudioOutputSettings&) const = default;
};

// Decodes the samples of one audio track, sample-exact: sample 0 is the first real sample of the
// track at time 0, after the encoder's priming samples that the container marks for removal (by
// its edit list or by the packets' skip-samples data).
//
// Reads of increasing ranges decode forward from where the last one stopped; an earlier range or
// one far ahead seeks. At the track's own rate a seek starts a little before the range, so that
// the decoder has settled when the range begins; with another output rate it starts from the
// beginning of the track, because the resampler's output is only exact from its first sample on.
class AudioSampleReader {
public:
    static std::expected<std::unique_ptr<AudioSampleReader>, MediaReadError>
    make(const MediaAsset& asset, const AssetTrack& track, const AudioOutputSettings& output = {});
    ~AudioSampleReader();
    AudioSampleReader(const AudioSampleReader&) = delete;
    AudioSampleReader& operator=(const AudioSampleReader&) = delete;

    const AssetTrack& track() const { return track_; }
    int sampleRate() const { return outRate_; }
    int channels() const { return outLayout_.nb_channels; }

    // The samples of the range that lie in the track, the range's ends rounded to the nearest
    // sample: the sample buffer starts at the first of them and lasts as many samples as it
    // holds (none past the end of the track).
    std::expected<SampleBuffer, MediaReadError> read(TimeRange range);

    // How often the reader moved its read position; sequential reading never does.
    std::size_t seekCount() const { return seekCount_; }

private:
    AudioSampleReader(std::unique_ptr<TrackDecoder> decoder, AssetTrack track);

    std::expected<void, MediaReadError> setUp(const AudioOutputSettings& output);
    std::expected<void, MediaReadError> seekTo(std::int64_t sample);
    std::expected<void, MediaReadError> decodeNext(); // one more frame into the queue, or ended_
    std::expected<void, MediaReadError> push(const AVFrame* frame); // null flushes the resampler
    void dropBefore(std::int64_t sample);
    std::int64_t queuedEnd() const;
    bool needsSeek(std::int64_t sample) const;

    std::unique_ptr<TrackDecoder> decoder_;
    AssetTrack track_;
    AVSampleFormat outFormat_ = AV_SAMPLE_FMT_FLTP;
    int inRate_ = 0;
    int outRate_ = 0;
    AVChannelLayout outLayout_{};
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* queue_ = nullptr;
    std::int64_t queueStart_ = 0; // output sample index of the first queued sample
    bool positioned_ = false;     // queueStart_ is known: a frame was decoded since the last seek
    bool ended_ = false;
    std::size_t seekCount_ = 0;
};

} // namespace corvane
