#include "platform/media/PlayerAudioStream.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvane {
namespace {

// Small enough that a seek or a volume change is heard soon, large enough to read few times.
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
    if (swr_alloc_set_opts2(&interleaver_, &layout, output, sampleRate, &layout, AV_SAMPLE_FMT_FLTP, sampleRate, 0,
                            nullptr) < 0 ||
        swr_init(interleaver_) < 0)
        swr_free(&interleaver_);
    av_channel_layout_uninit(&layout);
}

PlayerAudioStream::~PlayerAudioStream() { swr_free(&interleaver_); }

void PlayerAudioStream::setPosition(double seconds)
{
    next_ = std::max<std::int64_t>(0, std::llround(seconds * mixer_.sampleRate()));
}

qint64 PlayerAudioStream::readData(char* data, qint64 maxSize)
{
    const int frameBytes = bytesPerSample() * mixer_.channels();
    const int count = int(std::min<qint64>(maxSize / frameBytes, maxSamplesPerRead));
    if (count <= 0) return 0;
    const qint64 bytes = qint64(count) * frameBytes;
    auto mixed = mixer_.read(next_, count);
    next_ += count;
    if (!mixed || !interleaver_) {
        readFailed_ = true;
        std::memset(data, 0, std::size_t(bytes));
        return bytes;
    }
    auto* output = reinterpret_cast<std::uint8_t*>(data);
    const int made = swr_convert(interleaver_, &output, count, const_cast<const std::uint8_t**>((*mixed)->extended_data),
                                 (*mixed)->nb_samples);
    if (made < count) std::memset(data + std::ptrdiff_t(std::max(made, 0)) * frameBytes, 0,
                                  std::size_t(count - std::max(made, 0)) * std::size_t(frameBytes));
    return bytes;
}

} // namespace corvane
