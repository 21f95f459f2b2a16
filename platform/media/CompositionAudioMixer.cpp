/*
 * Sums the audio of a composition into one planar float frame per read. A request passes from the
 * tracks to their segments, where its overlap with a segment is turned into source samples, read,
 * scaled by the volume and added into shared planes; clamping waits until the sums are complete.
 * Opened assets and readers stay in two maps between reads, so a later read finds its reader where
 * the last one left it. An error in one segment fails the whole read.
 */
#include "platform/media/CompositionAudioMixer.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <algorithm>

namespace corvane {

using ReadCode = MediaReadError::Code;

// A null composition becomes an empty one, so the methods use composition_ without a check. A rate
// or channel count of zero or less falls back to 48000 and 2.
CompositionAudioMixer::CompositionAudioMixer(std::shared_ptr<const MediaComposition> composition,
                                             std::optional<AudioMix> audioMix, int sampleRate, int channels)
    : composition_(composition ? std::move(composition) : std::make_shared<const MediaComposition>()),
      audioMix_(std::move(audioMix)), sampleRate_(sampleRate > 0 ? sampleRate : 48000), channels_(channels > 0 ? channels : 2)
{
}

CompositionAudioMixer::~CompositionAudioMixer() = default;

bool CompositionAudioMixer::hasAudio() const { return !composition_->tracks(MediaType::audio).empty(); }

std::int64_t CompositionAudioMixer::samplesAt(const RationalTime& time) const
{
    // Halves round away from zero: 1001/30000 s at 48000 Hz is 1601.6 and gives 1602.
    return av_rescale_rnd(time.value, sampleRate_, time.timeScale, AV_ROUND_NEAR_INF);
}

std::expected<SharedFrame, MediaReadError> CompositionAudioMixer::read(std::int64_t first, int count)
{
    ffmpeg::FramePtr mix(av_frame_alloc());
    if (!mix || count < 0) return mediaReadFailure(ReadCode::cannotConvert, AVERROR(ENOMEM));
    mix->format = AV_SAMPLE_FMT_FLTP;
    mix->sample_rate = sampleRate_;
    av_channel_layout_default(&mix->ch_layout, channels_);
    mix->nb_samples = count;
    mix->pts = first;
    if (count > 0) {
        // Sizes the planes from the format, layout and sample count set above and leaves their
        // content undefined, hence the zeros filled in below.
        if (const int allocated = av_frame_get_buffer(mix.get(), 0); allocated < 0)
            return mediaReadFailure(ReadCode::cannotConvert, allocated);
        std::vector<float*> planes;
        for (int channel = 0; channel < channels_; ++channel) {
            planes.push_back(reinterpret_cast<float*>(mix->extended_data[channel]));
            std::fill_n(planes.back(), count, 0.0f);
        }
        for (const CompositionTrack* track : composition_->tracks(MediaType::audio))
            if (auto added = addTrack(*track, first, count, planes); !added) return std::unexpected(added.error());
        // Clamping after each track would change the sum: 0.8 + 0.7 - 0.6 is 0.9, but 0.4 if 1.5
        // were cut to 1 on the way.
        for (float* plane : planes) std::for_each(plane, plane + count, [](float& value) { value = std::clamp(value, -1.0f, 1.0f); });
    }
    return shareFrame(mix.release());
}

std::expected<void, MediaReadError> CompositionAudioMixer::addTrack(const CompositionTrack& track, std::int64_t first,
                                                                    int count, std::vector<float*>& planes)
{
    for (const CompositionTrackSegment& segment : track.segments()) {
        if (segment.isEmpty()) continue;
        if (auto added = addSegment(track, segment, first, count, planes); !added) return added;
    }
    return {};
}

std::expected<void, MediaReadError> CompositionAudioMixer::addSegment(const CompositionTrack& track,
                                                                      const CompositionTrackSegment& segment,
                                                                      std::int64_t first, int count,
                                                                      std::vector<float*>& planes)
{
    // Ends rounded to whole samples, so that segments that follow each other leave no gap.
    const std::int64_t segmentStart = samplesAt(segment.targetRange.start);
    const std::int64_t segmentEnd = samplesAt(segment.targetRange.end());
    // The overlap, with its end exclusive: a request for 4096 samples from 4096 on and a segment
    // over 6000 to 20000 give 6000 to 8192, so 2192 samples are read.
    const std::int64_t from = std::max(first, segmentStart);
    const std::int64_t to = std::min(first + count, segmentEnd);
    // Leaving before the reader is looked up keeps segments outside the request from opening their
    // files.
    if (to <= from) return {};
    auto found = reader(*segment.source);
    if (!found) return std::unexpected(found.error());
    // The source start is rounded once and then moved by whole samples, so that reads that follow
    // each other ask for adjoining source samples.
    const std::int64_t sourceFirst = samplesAt(segment.sourceRange.start) + (from - segmentStart);
    auto samples = (*found)->read({RationalTime(sourceFirst, sampleRate_), RationalTime(to - from, sampleRate_)});
    if (!samples) return std::unexpected(samples.error());
    const AVFrame& frame = *samples->frame;
    // Samples before the source track's start are not in the frame: it starts later.
    const std::int64_t at = from + (frame.pts - sourceFirst);
    // The reader may return fewer samples than asked for, and the limit at `to` keeps sample -
    // first below count, inside the planes.
    const int available = int(std::min<std::int64_t>(frame.nb_samples, to - at));
    const int sourceChannels = frame.ch_layout.nb_channels;
    for (int i = 0; i < available; ++i) {
        const std::int64_t sample = at + i;
        const float volume = audioMix_ ? audioMix_->volume(track.trackId(), RationalTime(sample, sampleRate_)) : 1.0f;
        if (volume == 0.0f) continue;
        for (int channel = 0; channel < channels_; ++channel) {
            // With a mono source this is 0 for every output channel, so all of them take the one
            // plane.
            const int sourceChannel = std::min(channel, sourceChannels - 1);
            const auto* source = reinterpret_cast<const float*>(frame.extended_data[sourceChannel]);
            planes[std::size_t(channel)][sample - first] += volume * source[i];
        }
    }
    return {};
}

// The pointer is borrowed from readers_, whose entries are never erased, so it holds as long as
// the mixer.
std::expected<AudioSampleReader*, MediaReadError> CompositionAudioMixer::reader(const CompositionSource& source)
{
    ReaderKey key{source.assetPath, source.trackId};
    if (const auto found = readers_.find(key); found != readers_.end()) return found->second.get();
    auto asset = assets_.find(source.assetPath);
    // Assets are keyed by path alone, so that several tracks of a file share one. A failed open
    // stores nothing and is tried again at the next read.
    if (asset == assets_.end()) {
        auto opened = MediaAsset::open(source.assetPath);
        if (!opened) return std::unexpected(opened.error());
        asset = assets_.emplace(source.assetPath, std::move(*opened)).first;
    }
    auto track = asset->second->track(source.trackId);
    if (!track) return std::unexpected(track.error());
    // Mono plays at full level on every channel, as a microphone is heard; other layouts are
    // mixed down or up by the reader.
    const int channels = track->channelCount == 1 ? 1 : channels_;
    auto made = AudioSampleReader::make(*asset->second, *track, {AV_SAMPLE_FMT_FLTP, sampleRate_, channels});
    if (!made) return std::unexpected(made.error());
    return readers_.emplace(std::move(key), std::move(*made)).first->second.get();
}

} // namespace corvane
