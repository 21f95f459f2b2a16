#pragma once

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureInput.h"
#include "platform/media/FFmpegHandles.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace corvane {

// A V4L2 camera as a capture input with one video port: the camera's frames (raw or MJPEG, as
// the device offers them by default) decoded into AVFrames on a thread of the input's own.
//
// Each frame is stamped with the driver's capture time when the driver gives one on the
// monotonic clock (every current driver does: V4L2 stamps buffers with CLOCK_MONOTONIC when
// the frame was taken, before USB transfer and decoding), which is both earlier and steadier
// than the receipt time; otherwise with the receipt time.
class CameraInput final : public CaptureInput {
public:
    explicit CameraInput(CaptureDevice device);
    ~CameraInput() override;
    CameraInput(const CameraInput&) = delete;
    CameraInput& operator=(const CameraInput&) = delete;

    const CaptureDevice& device() const { return device_; }

    std::string uniqueID() const override { return device_.uniqueID; }
    std::vector<MediaType> ports() const override { return {MediaType::video}; }
    // Opens the device before it returns: a missing, unplugged or busy camera gives
    // deviceUnavailable, a node that is no camera or refuses its settings cannotOpenDevice.
    // The device is opened non-blocking, so a camera that sends nothing cannot hold the call.
    // A FIFO (the cameras' stand-in) is opened once its writer is there, and read as it writes.
    std::expected<void, CaptureInputError> start(SampleHandler handler) override;
    // May be called from the handler: the capture thread then ends after the handler returns.
    void stop() override;
    bool isRunning() const override { return running_; }

private:
    struct InputDeleter {
        void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
    };
    using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;

    std::expected<void, CaptureInputError> open();
    void run();
    void deliver(const AVFrame& decoded);
    RationalTime stamp(std::int64_t pts);

    const CaptureDevice device_;
    InputPtr input_;
    ffmpeg::CodecContextPtr decoder_;
    int streamIndex_ = -1;
    RationalTime frameDuration_;
    std::int64_t lastStamp_ = -1; // ns on the capture clock
    SampleHandler handler_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
};

} // namespace corvane
