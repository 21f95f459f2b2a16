#pragma once

#include "CorvaneCore/capture/CapturePhotoInterface.h"

#include <QImage>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace corvane {

class CaptureInput;
struct SampleBuffer;

// What a photo needs of the desktop, so that tests can put a fake camera behind it.
struct CapturePhotoServices {
    // The camera of the unique identifier, not started; null when no such camera is connected.
    std::function<std::shared_ptr<CaptureInput>(const std::string& deviceId)> makeCamera;
    // A camera that opened but sends no frame within this time gives no photo.
    std::chrono::milliseconds frameTimeout{10000};

    static CapturePhotoServices system();
};

// Takes one still from a camera, given by its unique identifier: the first frame after a short
// warm-up (cameras adjust exposure and white balance over their first frames).
class CapturePhoto final : public CapturePhotoInterface {
public:
    explicit CapturePhoto(std::string deviceId, CapturePhotoServices services = CapturePhotoServices::system());
    // A capture still running ends with none before the destructor returns.
    ~CapturePhoto() override;
    CapturePhoto(const CapturePhoto&) = delete;
    CapturePhoto& operator=(const CapturePhoto&) = delete;

    const std::string& deviceId() const override { return deviceId_; }
    void capture(Completion completion) override;

private:
    void receive(const SampleBuffer& sample);
    void finish(Completion completion);
    void endCapture();

    const std::string deviceId_;
    const CapturePhotoServices services_;
    std::shared_ptr<CaptureInput> input_;
    std::thread finisher_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<QImage> photo_;
    bool cancelled_ = false;
    std::int64_t firstFrameTime_ = -1; // ns on the capture clock
};

} // namespace corvane
