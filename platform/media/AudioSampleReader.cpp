/*
 * Serves ranges of a track's audio as single frames in the requested format. read seeks if it
 * must, calls decodeNext until the queue reaches the end of the range, drops what lies before its
 * start and copies out the rest. decodeNext hands frames to push, which resamples them into
 * queue_. Positions count samples at outRate_; queueStart_ is that of the oldest queued sample and
 * has a meaning only while positioned_ is true.
 */
#include "platform/media/AudioSampleReader.h"

#include <algorithm>

namespace corvane {

using ReadCode = MediaReadError::Code;

namespace {

// Decoded frames before a seek target that the decoder needs to settle: an AAC frame overlaps the
// one before it, so the first frame after a seek is not exact.
constexpr std::int64_t settlingSamples = 4096;

std::int64_t samplesAt(RationalTime time, int rate)
{
    // Rounds to the nearest sample: 1001/30000 s at 48000 Hz is 1601.6 and gives 1602.
    // AV_ROUND_PASS_MINMAX lets the extreme 64-bit values through unscaled.
    return av_rescale_q_rnd(time.value, AVRational{1, time.timeScale}, AVRational{1, rate},
                            AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

} // namespace

AudioSampleReader::AudioSampleReader(std::unique_ptr<TrackDecoder> decoder, AssetTrack track)
    : decoder_(std::move(decoder)), track_(std::move(track))
{
}

AudioSampleReader::~AudioSampleReader()
{
    swr_free(&resampler_);
    if (queue_) av_audio_fifo_free(queue_);
    av_channel_layout_uninit(&outLayout_);
}

std::expected<std::unique_ptr<AudioSampleReader>, MediaReadError>
AudioSampleReader::make(const MediaAsset& asset, const AssetTrack& track, const AudioOutputSettings& output)
{
    if (track.mediaType != MediaType::audio) return mediaReadFailure(ReadCode::noSuchTrack);
    auto decoder = TrackDecoder::open(asset.file(), track.streamIndex);
    if (!decoder) return std::unexpected(decoder.error());
    std::unique_ptr<AudioSampleReader> reader(new AudioSampleReader(std::move(*decoder), track));
    if (auto ready = reader->setUp(output); !ready) return std::unexpected(ready.error());
    return reader;
}

std::expected<void, MediaReadError> AudioSampleReader::setUp(const AudioOutputSettings& output)
{
    const AVCodecContext& codec = decoder_->codec();
    inRate_ = codec.sample_rate;
    if (inRate_ <= 0 || codec.ch_layout.nb_channels <= 0) return mediaReadFailure(ReadCode::noMediaData);
    outRate_ = output.sampleRate > 0 ? output.sampleRate : inRate_;
    outFormat_ = output.sampleFormat;
    if (output.channels > 0)
        av_channel_layout_default(&outLayout_, output.channels);
    else if (av_channel_layout_copy(&outLayout_, &codec.ch_layout) < 0)
        return mediaReadFailure(ReadCode::cannotConvert);
    queue_ = av_audio_fifo_alloc(outFormat_, outLayout_.nb_channels, 4096);
    if (!queue_) return mediaReadFailure(ReadCode::cannotConvert, AVERROR(ENOMEM));
    // The decoder's format is known only from its first frame on; the resampler is set up then.
    return {};
}

std::expected<SampleBuffer, MediaReadError> AudioSampleReader::read(TimeRange range)
{
    if (!range.isValid()) return mediaReadFailure(ReadCode::invalidTime);
    std::int64_t end = samplesAt(range.end(), outRate_);
    if (track_.timeRange.isValid()) end = std::min(end, samplesAt(track_.timeRange.end(), outRate_));
    // A range wholly past the end gets a start equal to end, and so an empty sample.
    const std::int64_t start = std::clamp<std::int64_t>(samplesAt(range.start, outRate_), 0, std::max<std::int64_t>(end, 0));
    if (needsSeek(start)) {
        if (auto sought = seekTo(start); !sought) return std::unexpected(sought.error());
    }
    // Until a frame has been decoded queueStart_ is unknown, so at least one is needed before the
    // queue's end can be compared.
    while (!ended_ && (!positioned_ || queuedEnd() < end)) {
        if (auto decoded = decodeNext(); !decoded) return std::unexpected(decoded.error());
        // Dropping inside the loop keeps the queue small while decoding runs up to the start.
        if (positioned_) dropBefore(start);
    }
    // Needed when the loop did not run because an earlier read had queued enough.
    dropBefore(start);
    const int count = int(std::max<std::int64_t>(0, std::min(end, queuedEnd()) - std::max(start, queueStart_)));

    ffmpeg::FramePtr frame(av_frame_alloc());
    frame->format = outFormat_;
    frame->sample_rate = outRate_;
    av_channel_layout_copy(&frame->ch_layout, &outLayout_);
    frame->nb_samples = count;
    frame->pts = start;
    if (count > 0) {
        if (const int allocated = av_frame_get_buffer(frame.get(), 0); allocated < 0)
            return mediaReadFailure(ReadCode::cannotConvert, allocated);
        // Peeking leaves the samples queued, so a later read from the same start or beyond it
        // needs no seek back; dropBefore removes them once they are passed.
        if (av_audio_fifo_peek(queue_, reinterpret_cast<void**>(frame->extended_data), count) != count)
            return mediaReadFailure(ReadCode::cannotConvert);
    }
    SampleBuffer sample;
    sample.mediaType = MediaType::audio;
    sample.presentationTime = RationalTime(start, outRate_);
    sample.duration = RationalTime(count, outRate_);
    sample.frame = shareFrame(frame.release());
    return sample;
}

bool AudioSampleReader::needsSeek(std::int64_t sample) const
{
    // Before the first frame the reader stands at the start of the track, or where it sought to.
    const std::int64_t position = positioned_ ? queueStart_ : 0;
    if (positioned_ && sample < position) return true;
    // Far ahead at the track's own rate: a seek is quicker than decoding a second of samples.
    return outRate_ == inRate_ && sample > (positioned_ ? queuedEnd() : position) + outRate_;
}

std::expected<void, MediaReadError> AudioSampleReader::seekTo(std::int64_t sample)
{
    ++seekCount_;
    const AVRational timeBase = decoder_->stream().time_base;
    std::int64_t target = decoder_->firstTimestamp();
    const std::int64_t from = sample - settlingSamples;
    // For sample 48000 at an unchanged rate the seek aims at 43904, and read drops the extra
    // samples. When resampling, or near the start, it aims at the first timestamp.
    if (outRate_ == inRate_ && from > 0) target = std::max(target, av_rescale_q(from, AVRational{1, inRate_}, timeBase));
    if (auto sought = decoder_->seek(target); !sought) return sought;
    // Queued samples and the resampler's state belong to the old position; clearing positioned_
    // makes decodeNext take queueStart_ from the next frame.
    av_audio_fifo_reset(queue_);
    swr_free(&resampler_);
    positioned_ = false;
    ended_ = false;
    return {};
}

std::expected<void, MediaReadError> AudioSampleReader::decodeNext()
{
    auto decoded = decoder_->nextFrame();
    if (!decoded) return std::unexpected(decoded.error());
    if (!*decoded) {
        ended_ = true;
        // Brings out the samples the resampler still holds.
        return push(nullptr);
    }
    const AVFrame& frame = **decoded;
    // Only the first frame's timestamp sets the position; later frames are taken to follow on
    // without a gap. A first frame at sample 1024 of 44100 Hz starts at 1115 when the output is
    // 48000 Hz.
    if (!positioned_) {
        const std::int64_t pts = frame.pts != AV_NOPTS_VALUE ? frame.pts : 0;
        const std::int64_t source = av_rescale_q(pts, decoder_->stream().time_base, AVRational{1, inRate_});
        queueStart_ = av_rescale(source, outRate_, inRate_);
        positioned_ = true;
    }
    return push(&frame);
}

std::expected<void, MediaReadError> AudioSampleReader::push(const AVFrame* frame)
{
    if (!resampler_) {
        if (!frame) return {};
        // FFmpeg 5 declares the layouts non-const, though it only reads them.
        if (swr_alloc_set_opts2(&resampler_, &outLayout_, outFormat_, outRate_, const_cast<AVChannelLayout*>(&frame->ch_layout),
                                AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler_) < 0)
            return mediaReadFailure(ReadCode::cannotConvert);
    }
    // An upper bound; swr_convert returns how many samples it made, and only those are queued.
    const int capacity = swr_get_out_samples(resampler_, frame ? frame->nb_samples : 0);
    if (capacity < 0) return mediaReadFailure(ReadCode::cannotConvert, capacity);
    if (capacity == 0) return {};
    ffmpeg::FramePtr converted(av_frame_alloc());
    converted->format = outFormat_;
    converted->nb_samples = capacity;
    av_channel_layout_copy(&converted->ch_layout, &outLayout_);
    if (const int allocated = av_frame_get_buffer(converted.get(), 0); allocated < 0)
        return mediaReadFailure(ReadCode::cannotConvert, allocated);
    const int made = swr_convert(resampler_, converted->extended_data, capacity,
                                 frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                                 frame ? frame->nb_samples : 0);
    if (made < 0) return mediaReadFailure(ReadCode::cannotConvert, made);
    if (made > 0 && av_audio_fifo_write(queue_, reinterpret_cast<void**>(converted->extended_data), made) != made)
        return mediaReadFailure(ReadCode::cannotConvert, AVERROR(ENOMEM));
    return {};
}

void AudioSampleReader::dropBefore(std::int64_t sample)
{
    // With 1000 to 3000 queued, dropping before 1500 drains 500 samples, while dropping before
    // 5000 empties the queue and leaves queueStart_ at 3000, not 5000, so that the next samples
    // pushed keep their true position.
    const std::int64_t drop = std::min<std::int64_t>(sample - queueStart_, av_audio_fifo_size(queue_));
    if (drop <= 0) return;
    av_audio_fifo_drain(queue_, int(drop));
    queueStart_ += drop;
}

std::int64_t AudioSampleReader::queuedEnd() const { return queueStart_ + av_audio_fifo_size(queue_); }

} // namespace corvane
