#pragma once

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureInput.h"
#include "platform/capture/SampleClock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct pa_stream;

namespace corvane {

class PulseContext;

// A PulseAudio source as a capture input with one audio port: interleaved 32-bit float stereo
// at 48 kHz, in buffers of 20 ms, on the thread of the input's own PulseAudio connection.
//
// A buffer's presentation time is when its first sample was heard: the time the server's data
// arrived, less the time it waited in the source and in the stream's buffer, counted
// forward by samples so that buffers follow each other without gaps or jitter. The count is
// moved when all recent measurements stray from it by more than a few buffers (samples the
// server dropped while we were late, or a sound card clock that runs apart from the system's).
//
// The server is reached with libpulse's asynchronous API on a private mainloop rather than
// through libavdevice's pulse demuxer or libpulse-simple: both of those block in reads that
// nothing can interrupt, cannot bound the connection attempt, and the demuxer stamps its
// packets on the wall clock through a smoothing filter.
class MicrophoneInput final : public CaptureInput {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int channelCount = 2;
    static constexpr int framesPerBuffer = sampleRate / 50; // 20 ms

    explicit MicrophoneInput(CaptureDevice device);
    ~MicrophoneInput() override;
    MicrophoneInput(const MicrophoneInput&) = delete;
    MicrophoneInput& operator=(const MicrophoneInput&) = delete;

    const CaptureDevice& device() const { return device_; }

    std::string uniqueID() const override { return device_.uniqueID; }
    std::vector<MediaType> ports() const override { return {MediaType::audio}; }
    // Connects and starts recording before it returns: no sound server, or no such source,
    // gives deviceUnavailable; a source that refuses the stream cannotOpenDevice.
    std::expected<void, CaptureInputError> start(SampleHandler handler) override;
    // May be called from the handler.
    void stop() override;
    bool isRunning() const override { return running_; }

private:
    static void onReadable(pa_stream* stream, std::size_t bytes, void* userdata);
    void readAvailable();
    void deliverFullBuffers();
    void closeStream();

    const CaptureDevice device_;
    std::unique_ptr<PulseContext> pulse_;
    pa_stream* stream_ = nullptr;
    SampleHandler handler_;
    std::atomic<bool> running_{false};

    // Touched only on the mainloop thread (or with its lock held).
    std::vector<float> pending_;       // interleaved samples not delivered yet
    std::int64_t deliveredFrames_ = 0; // frames handed on so far
    SampleClock clock_{sampleRate};
    std::int64_t lastStamp_ = -1;
};

} // namespace corvane
