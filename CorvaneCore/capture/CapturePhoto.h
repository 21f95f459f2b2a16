#pragma once

#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace corvane {

class CameraInput;
struct SampleBuffer;

// Takes one still from a camera, given by its unique identifier: the first frame after a short
// warm-up (cameras adjust exposure and white balance over their first frames).
class CapturePhoto {
public:
    using Completion = std::function<void(std::optional<QImage>)>;

    explicit CapturePhoto(std::string deviceId);
    // A capture still running ends with none before the destructor returns.
    ~CapturePhoto();
    CapturePhoto(const CapturePhoto&) = delete;
    CapturePhoto& operator=(const CapturePhoto&) = delete;

    const std::string& deviceId() const { return deviceId_; }

    // Calls the completion exactly once: with none on a failure to start, before capture
    // returns; otherwise on the capture's own thread with the photo, or with none when the
    // camera gives no frame in time. A new capture ends the one before it first.
    void capture(Completion completion);

private:
    void receive(const SampleBuffer& sample);
    void finish(Completion completion);
    void endCapture();

    const std::string deviceId_;
    std::unique_ptr<CameraInput> input_;
    std::thread finisher_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<QImage> photo_;
    bool cancelled_ = false;
    std::int64_t firstFrameTime_ = -1; // ns on the capture clock
};

} // namespace corvane
