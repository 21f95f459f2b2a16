/*
 * Turns incoming audio frames into a continuous run of AAC frames. add passes a sample through
 * useResampler, resample, which fills converted_, place, which decides where on the output
 * timeline it goes, and encodeQueued, which drains the FIFO in encoder-sized pieces. start must
 * succeed first, since it allocates the FIFO and the reusable encoder frame; finish pushes the
 * leftovers through the same steps. Positions count output samples from the session start, and
 * between steps queuedEnd_ equals framePts_ plus what the FIFO holds.
 */
#include "platform/media/AudioSampleEncoder.h"

#include "platform/media/RecordingFragments.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace corvane {
namespace {

using WriterCode = MediaWriterError::Code;

constexpr std::int64_t bitRatePerChannel = 64000;
constexpr int silenceBlock = 4096;

// The frame's layout, with a bare channel count made the usual layout for that count.
AVChannelLayout layoutOf(const AVFrame& frame)
{
    // The caller owns the result and must release it with av_channel_layout_uninit, as a copied
    // custom layout can hold allocated memory.
    AVChannelLayout layout{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    else
        av_channel_layout_copy(&layout, &frame.ch_layout);
    return layout;
}

int channelsOf(const AssetWriterSettings& settings) { return settings.channels > 0 ? settings.channels : 1; }
int rateOf(const AssetWriterSettings& settings)
{
    return settings.sampleRate > 0 ? static_cast<int>(settings.sampleRate) : 44100;
}

} // namespace

// output_ takes its pointer from ownOutput_, which works because the header declares ownOutput_
// first.
AudioSampleEncoder::AudioSampleEncoder(std::filesystem::path file, std::string muxerName,
                                       const AssetWriterSettings& settings)
    : file_(std::move(file)), muxerName_(std::move(muxerName)), channels_(channelsOf(settings)), rate_(rateOf(settings)),
      ownOutput_(std::make_unique<EncodedOutput>()), output_(ownOutput_.get())
{
}

AudioSampleEncoder::AudioSampleEncoder(EncodedOutput& output, int stream, const AssetWriterSettings& settings)
    : channels_(channelsOf(settings)), rate_(rateOf(settings)), output_(&output), stream_(stream)
{
}

EncodedOutput::StreamSettings AudioSampleEncoder::streamSettings(const AssetWriterSettings& settings)
{
    const int channels = channelsOf(settings);
    const int rate = rateOf(settings);
    return {AV_CODEC_ID_AAC, {}, [channels, rate](AVCodecContext& codec) {
                codec.sample_fmt = AV_SAMPLE_FMT_FLTP;
                codec.sample_rate = rate;
                av_channel_layout_default(&codec.ch_layout, channels);
                codec.time_base = AVRational{1, rate};
                codec.bit_rate = bitRatePerChannel * channels;
                codec.profile = FF_PROFILE_AAC_LOW;
            }};
}

AudioSampleEncoder::~AudioSampleEncoder() { av_channel_layout_uninit(&source_.layout); }

std::expected<void, MediaWriterError> AudioSampleEncoder::start()
{
    if (ownOutput_) {
        const auto stream = streamSettings({.codec = AssetWriterSettings::Codec::aac, .channels = channels_,
                                            .sampleRate = double(rate_)});
        EncodedOutput::Settings target;
        target.muxerName = muxerName_;
        target.codec = stream.codec;
        target.file = file_;
        target.muxerOptions = recordingFragmentOptions();
        if (auto opened = ownOutput_->open(target, stream.setup); !opened) return opened;
    }
    if (!output_->isOpen()) return mediaWriterFailure(WriterCode::notStarted);
    const AVCodecContext& codec = output_->codec(stream_);
    // Room for two encoder frames to begin with; av_audio_fifo_write enlarges the FIFO when more
    // arrives.
    fifo_.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels_, 2 * codec.frame_size));
    encoded_.reset(av_frame_alloc());
    if (!fifo_ || !encoded_) return mediaWriterFailure(WriterCode::cannotOpenEncoder, AVERROR(ENOMEM));
    encoded_->format = AV_SAMPLE_FMT_FLTP;
    encoded_->sample_rate = rate_;
    encoded_->nb_samples = codec.frame_size;
    av_channel_layout_copy(&encoded_->ch_layout, &codec.ch_layout);
    if (const int status = av_frame_get_buffer(encoded_.get(), 0); status < 0)
        return mediaWriterFailure(WriterCode::cannotOpenEncoder, status);
    return {};
}

std::expected<void, MediaWriterError> AudioSampleEncoder::add(const SampleBuffer& sample, const SessionWindow& session)
{
    const AVFrame& frame = *sample.frame;
    if (auto ready = useResampler(frame, session); !ready) return ready;
    const auto converted = resample(&frame);
    if (!converted) return std::unexpected(converted.error());
    if (auto placed = place(*converted, session.offset(sample.presentationTime, rate_), session); !placed) return placed;
    return encodeQueued(false);
}

std::expected<void, MediaWriterError> AudioSampleEncoder::useResampler(const AVFrame& frame, const SessionWindow& session)
{
    AVChannelLayout layout = layoutOf(frame);
    // The same source keeps its resampler, and with it the filter state that joins one frame
    // smoothly to the next.
    if (resampler_ && source_.format == frame.format && source_.rate == frame.sample_rate &&
        av_channel_layout_compare(&source_.layout, &layout) == 0) {
        av_channel_layout_uninit(&layout);
        return {};
    }
    // A new source format: what the old resampler holds follows on before the new samples.
    if (resampler_) {
        const auto rest = resample(nullptr);
        if (!rest) return std::unexpected(rest.error());
        // Passing queuedEnd_ as the position makes the tail follow on with neither gap nor
        // overlap.
        if (auto placed = place(*rest, queuedEnd_, session); !placed) return placed;
    }
    av_channel_layout_uninit(&source_.layout);
    // source_ takes over the layout's memory here, so layout must not be released as well.
    source_ = {frame.format, frame.sample_rate, layout};

    AVChannelLayout outputLayout{};
    av_channel_layout_default(&outputLayout, channels_);
    SwrContext* context = nullptr;
    int status = swr_alloc_set_opts2(&context, &outputLayout, AV_SAMPLE_FMT_FLTP, rate_, &source_.layout,
                                     static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    resampler_.reset(context);
    if (status >= 0) status = swr_init(context);
    if (status < 0) {
        // source_ already names the new format, so a resampler left here would be taken as ready
        // by the next add.
        resampler_.reset();
        return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
    }
    return {};
}

std::expected<int, MediaWriterError> AudioSampleEncoder::resample(const AVFrame* frame)
{
    const int inputCount = frame ? frame->nb_samples : 0;
    // An upper bound that counts samples the resampler still holds, so the conversion below has
    // room for its whole output.
    const int capacity = swr_get_out_samples(resampler_.get(), inputCount);
    if (capacity <= 0) return 0;
    // The buffer is reused while it is large enough, so its contents last only until the next
    // resample; place copies them out before that.
    if (!converted_ || converted_->nb_samples < capacity) {
        converted_.reset(av_frame_alloc());
        if (!converted_) return mediaWriterFailure(WriterCode::cannotConvertFrame, AVERROR(ENOMEM));
        converted_->format = AV_SAMPLE_FMT_FLTP;
        converted_->nb_samples = std::max(capacity, silenceBlock);
        av_channel_layout_default(&converted_->ch_layout, channels_);
        if (const int status = av_frame_get_buffer(converted_.get(), 0); status < 0)
            return mediaWriterFailure(WriterCode::cannotConvertFrame, status);
    }
    const auto** input = frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr;
    const int count = swr_convert(resampler_.get(), converted_->extended_data, capacity, input, inputCount);
    if (count < 0) return mediaWriterFailure(WriterCode::cannotConvertFrame, count);
    return count;
}

// At 44100 Hz the tolerance is 882 samples. With queuedEnd_ at 10000 and 1024 samples to place:
// position 10500 is moved back to 10000; position 12000 gets 2000 samples of silence first and
// ends at 13024; position 9000 loses its first 1000 samples and queues the 24 from 10000 to 10024.
std::expected<void, MediaWriterError> AudioSampleEncoder::place(int count, std::int64_t position,
                                                                const SessionWindow& session)
{
    // Clock jitter and the resampler's rounding are absorbed; a real gap or overlap is not.
    const std::int64_t tolerance = rate_ / 50;
    std::int64_t at = position;
    // The first sample is not snapped: one at position 500 stays there, with 500 samples of
    // silence before it.
    if (placed_ && std::abs(at - queuedEnd_) <= tolerance) at = queuedEnd_;
    const std::int64_t first = std::max<std::int64_t>({at, 0, placed_ ? queuedEnd_ : 0});
    std::int64_t last = at + count;
    if (const auto end = session.endOffset(rate_)) last = std::min(last, *end);
    // Fully trimmed samples leave placed_ as it was, so they do not count as the first.
    if (last <= first) return {};
    placed_ = true;
    if (first > queuedEnd_) {
        if (auto filled = queueSilence(first - queuedEnd_); !filled) return filled;
    }
    std::array<void*, AV_NUM_DATA_POINTERS> planes{};
    for (int channel = 0; channel < channels_; ++channel)
        planes[std::size_t(channel)] = converted_->extended_data[channel] + (first - at) * std::int64_t(sizeof(float));
    const int written = av_audio_fifo_write(fifo_.get(), planes.data(), static_cast<int>(last - first));
    if (written < 0) return mediaWriterFailure(WriterCode::encodingFailed, written);
    queuedEnd_ = last;
    return {};
}

std::expected<void, MediaWriterError> AudioSampleEncoder::queueSilence(std::int64_t count)
{
    // The channels share one block of zeros; av_audio_fifo_write only reads it, hence the
    // const_cast below.
    static const std::array<float, silenceBlock> silence{};
    std::array<void*, AV_NUM_DATA_POINTERS> planes{};
    for (int channel = 0; channel < channels_; ++channel) planes[std::size_t(channel)] = const_cast<float*>(silence.data());
    while (count > 0) {
        const int block = static_cast<int>(std::min<std::int64_t>(count, silenceBlock));
        const int written = av_audio_fifo_write(fifo_.get(), planes.data(), block);
        if (written < 0) return mediaWriterFailure(WriterCode::encodingFailed, written);
        count -= block;
        queuedEnd_ += block;
        // Encoding along the way keeps a long gap from piling up in the FIFO: 10000 samples go in
        // as 4096, 4096 and 1808.
        if (auto encoded = encodeQueued(false); !encoded) return encoded;
    }
    return {};
}

// With 2500 samples queued and a frame size of 1024, two frames go out and 452 samples wait for
// the next call; with `all` they follow as a short frame. The AAC encoder takes a short frame only
// as its last, so `all` belongs to finish.
std::expected<void, MediaWriterError> AudioSampleEncoder::encodeQueued(bool all)
{
    const int frameSize = output_->codec(stream_).frame_size;
    while (true) {
        const int queued = av_audio_fifo_size(fifo_.get());
        if (queued == 0 || (queued < frameSize && !all)) return {};
        // The encoder may still hold a reference to the previous frame's buffer; this gives
        // encoded_ a buffer of its own before it is overwritten.
        if (const int status = av_frame_make_writable(encoded_.get()); status < 0)
            return mediaWriterFailure(WriterCode::encodingFailed, status);
        const int count = std::min(queued, frameSize);
        encoded_->nb_samples = count;
        const int read = av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(encoded_->extended_data), count);
        if (read < 0) return mediaWriterFailure(WriterCode::encodingFailed, read);
        // The encoder's time base is one output sample, so the running sample count serves as the
        // timestamp.
        encoded_->pts = framePts_;
        framePts_ += count;
        if (auto sent = output_->encode(*encoded_, stream_); !sent) return sent;
    }
}

// The order matters: the resampler's tail must be placed, and cut at the session end, before the
// FIFO is emptied and the output closed.
std::expected<void, MediaWriterError> AudioSampleEncoder::finish(const SessionWindow& session)
{
    if (!output_->isOpen() || !fifo_) return mediaWriterFailure(WriterCode::notStarted);
    if (resampler_) {
        const auto rest = resample(nullptr);
        if (!rest) return std::unexpected(rest.error());
        if (auto placed = place(*rest, queuedEnd_, session); !placed) return placed;
    }
    if (auto encoded = encodeQueued(true); !encoded) return encoded;
    // An owner's output is drained and closed by its owner, with its other streams.
    return ownOutput_ ? ownOutput_->finish() : std::expected<void, MediaWriterError>{};
}

} // namespace corvane
