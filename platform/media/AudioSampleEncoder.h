#pragma once

#include "platform/media/AssetWriterSettings.h"
#include "platform/media/EncodedOutput.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/SampleEncoder.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace corvane {

// The audio input of an asset writer: samples of any format, rate and layout, resampled to the
// settings' rate and channels (mono 44.1 kHz by default) and encoded AAC-LC in 1024-sample
// frames, into an MPEG-4 audio file ("ipod": the M4A brand) or a QuickTime movie.
//
// Timing: the track starts at the session start. The first sample is placed at its presentation
// time less the session start, with silence before it; later samples follow on, unless their
// time is off by more than a small tolerance: a gap (dropped samples) is filled with silence and
// an overlap is cut, so the track stays in step with the clock. Samples before the session start
// or after its end are trimmed away.
//
// It writes a file of its own (in fragments, see RecordingFragments.h), or one stream of an output that its owner opened with
// streamSettings() and finishes (a movie's audio beside its video).
class AudioSampleEncoder final : public SampleEncoder {
public:
    AudioSampleEncoder(std::filesystem::path file, std::string muxerName, const AssetWriterSettings& settings);
    // Into stream `stream` of `output`, which outlives the encoder; finish leaves the output open.
    AudioSampleEncoder(EncodedOutput& output, int stream, const AssetWriterSettings& settings);
    ~AudioSampleEncoder() override;

    // The encoder of the settings' stream, for an output that an owner opens.
    static EncodedOutput::StreamSettings streamSettings(const AssetWriterSettings& settings);

    std::expected<void, MediaWriterError> start() override;
    std::expected<void, MediaWriterError> add(const SampleBuffer& sample, const SessionWindow& session) override;
    std::expected<void, MediaWriterError> finish(const SessionWindow& session) override;

private:
    struct ResamplerDeleter {
        void operator()(SwrContext* context) const { swr_free(&context); }
    };
    struct FifoDeleter {
        void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
    };
    // What the resampler was made for.
    struct Source {
        int format = -1, rate = 0;
        AVChannelLayout layout{};
    };

    std::expected<void, MediaWriterError> useResampler(const AVFrame& frame, const SessionWindow& session);
    // Resamples the frame (or, for none, what the resampler still holds) into converted_.
    std::expected<int, MediaWriterError> resample(const AVFrame* frame);
    // Queues converted samples that belong at `position` (in output samples from the start).
    std::expected<void, MediaWriterError> place(int count, std::int64_t position, const SessionWindow& session);
    std::expected<void, MediaWriterError> queue(const float* samples, int count);
    std::expected<void, MediaWriterError> queueSilence(std::int64_t count);
    // Encodes whole frames from the queue, and with `all` the rest as a short last frame.
    std::expected<void, MediaWriterError> encodeQueued(bool all);

    std::filesystem::path file_;
    std::string muxerName_;
    int channels_;
    int rate_;
    std::unique_ptr<EncodedOutput> ownOutput_; // none when writing into an owner's output
    EncodedOutput* output_;
    int stream_ = 0;
    std::unique_ptr<SwrContext, ResamplerDeleter> resampler_;
    Source source_;
    std::unique_ptr<AVAudioFifo, FifoDeleter> fifo_;
    ffmpeg::FramePtr converted_; // resampler output, planar float
    ffmpeg::FramePtr encoded_;   // one encoder frame
    std::int64_t queuedEnd_ = 0; // output position after the last queued sample
    std::int64_t framePts_ = 0;  // output position of the first sample in the queue
    bool placed_ = false;        // whether the first sample has been placed
};

} // namespace corvane
