#pragma once

#include "platform/media/AudioMix.h"
#include "platform/media/CompositionAudioMixer.h"
#include "platform/media/MediaComposition.h"

#include <QIODevice>

#include <cstdint>
#include <memory>
#include <optional>

struct SwrContext;

namespace corvane {

// The mix of a composition's audio as a stream of interleaved samples that a sound sink pulls:
// read from the composition mixer from a start time on, and interleaved by libswresample into
// the sink's sample format. Past the end of the composition it gives silence, so that a sink
// reading ahead of the picture never starves and its position keeps counting.
//
// Read-only and sequential; read on the thread that owns the sink.
class PlayerAudioStream final : public QIODevice {
public:
    enum class SampleFormat { float32, int16 };

    PlayerAudioStream(std::shared_ptr<const MediaComposition> composition, std::optional<AudioMix> audioMix,
                      int sampleRate, int channels, SampleFormat format);
    ~PlayerAudioStream() override;

    bool isSequential() const override { return true; }
    // Whether the composition has sound at all.
    bool hasAudio() const { return mixer_.hasAudio(); }
    // The next sample read is the one at composition time `seconds`.
    void setPosition(double seconds);
    // Whether a read of the mix failed (its part is played as silence).
    bool readFailed() const { return readFailed_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int bytesPerSample() const { return format_ == SampleFormat::float32 ? 4 : 2; }
    void mix(char* data, int count); // `count` samples of every channel into `data`

    CompositionAudioMixer mixer_;
    SampleFormat format_;
    SwrContext* interleaver_ = nullptr;
    std::int64_t next_ = 0; // the mixer's next sample
    bool readFailed_ = false;
};

} // namespace corvane
