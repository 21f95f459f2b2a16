/*
 * Answers a sink's byte requests with interleaved sound from the composition mixer. readData
 * splits a request into pieces, and mix reads each one at next_, converts it and moves next_ on.
 * setPosition decides where the next read begins. What cannot be read or converted becomes silence
 * of the same length, so the stream keeps time.
 */
#include "platform/media/PlayerAudioStream.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvane {
namespace {

// The mixer's reads: the sink's requests are answered in pieces of this many samples.
constexpr int maxSamplesPerRead = 2048;

} // namespace

PlayerAudioStream::PlayerAudioStream(std::shared_ptr<const MediaComposition> composition,
                                     std::optional<AudioMix> audioMix, int sampleRate, int channels,
                                     SampleFormat format)
    : mixer_(std::move(composition), std::move(audioMix), sampleRate, channels), format_(format)
{
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    const AVSampleFormat output = format == SampleFormat::float32 ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
    // Rate and channels are the same on both sides, so only the sample format and its interleaving
    // change. After a failure swr_free leaves a null pointer, which mix answers with silence.
    if (swr_alloc_set_opts2(&interleaver_, &layout, output, sampleRate, &layout, AV_SAMPLE_FMT_FLTP, sampleRate, 0,
                            nullptr) < 0 ||
        swr_init(interleaver_) < 0)
        swr_free(&interleaver_);
    av_channel_layout_uninit(&layout);
}

PlayerAudioStream::~PlayerAudioStream() { swr_free(&interleaver_); }

void PlayerAudioStream::setPosition(double seconds)
{
    // At 48000 samples a second, 1.5 s is sample 72000; a time before 0 becomes 0.
    next_ = std::max<std::int64_t>(0, std::llround(seconds * mixer_.sampleRate()));
}

qint64 PlayerAudioStream::readData(char* data, qint64 maxSize)
{
    // The sink asks for what it can take; a shorter answer would leave it short of sound.
    const int frameBytes = bytesPerSample() * mixer_.channels();
    qint64 written = 0;
    // Only whole frames are written: with stereo floats, 8 bytes a frame, 20003 bytes give pieces
    // of 2048 and 452 frames and leave 3 bytes unfilled.
    while (maxSize - written >= frameBytes) {
        const int count = int(std::min<qint64>((maxSize - written) / frameBytes, maxSamplesPerRead));
        mix(data + written, count);
        written += qint64(count) * frameBytes;
    }
    return written;
}

void PlayerAudioStream::mix(char* data, int count)
{
    const int frameBytes = bytesPerSample() * mixer_.channels();
    auto mixed = mixer_.read(next_, count);
    // Moves on even after a failed read, so that later sound keeps its place in time.
    next_ += count;
    if (!mixed || !interleaver_) {
        readFailed_ = true;
        std::memset(data, 0, std::size_t(count) * std::size_t(frameBytes));
        return;
    }
    auto* output = reinterpret_cast<std::uint8_t*>(data);
    // A conversion error counts as no samples made, which leaves the whole piece to the silence
    // below.
    const int made = std::max(0, swr_convert(interleaver_, &output, count,
                                             const_cast<const std::uint8_t**>((*mixed)->extended_data),
                                             (*mixed)->nb_samples));
    if (made < count)
        std::memset(data + std::ptrdiff_t(made) * frameBytes, 0, std::size_t(count - made) * std::size_t(frameBytes));
}

} // namespace corvane
