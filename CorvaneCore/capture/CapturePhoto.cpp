/*
 * Runs one camera capture across three threads. The caller's thread opens and starts the camera,
 * the camera's thread fills photo_ through receive, and finisher_ waits for it in finish, stops
 * the camera and calls the completion. The mutex guards the photo, the cancel flag and the first
 * frame's time. endCapture joins finisher_, so captures never overlap.
 */
#include "CorvaneCore/capture/CapturePhoto.h"

#include "commons/logging/AppLogger.h"
#include "platform/capture/CameraInput.h"
#include "platform/capture/DeviceDiscovery.h"
#include "platform/media/FrameImage.h"

#include <algorithm>
#include <chrono>

namespace corvane {
namespace {

constexpr std::int64_t warmUpNs = 500'000'000;

std::shared_ptr<CaptureInput> connectedCamera(const std::string& deviceId)
{
    const auto cameras = DeviceDiscovery::list(MediaType::video);
    const auto device = std::ranges::find(cameras, deviceId, &CaptureDevice::uniqueID);
    if (device == cameras.end()) return nullptr;
    return std::make_shared<CameraInput>(*device);
}

} // namespace

CapturePhotoServices CapturePhotoServices::system()
{
    CapturePhotoServices services;
    services.makeCamera = connectedCamera;
    return services;
}

CapturePhoto::CapturePhoto(std::string deviceId, CapturePhotoServices services)
    : deviceId_(std::move(deviceId)), services_(std::move(services))
{
}

CapturePhoto::~CapturePhoto()
{
    endCapture();
}

void CapturePhoto::capture(Completion completion)
{
    endCapture();

    std::shared_ptr<CaptureInput> camera = services_.makeCamera ? services_.makeCamera(deviceId_) : nullptr;
    if (!camera) {
        wren::AppLogger::error("cannot find device " + deviceId_);
        completion(std::nullopt);
        return;
    }

    {
        std::lock_guard lock(mutex_);
        photo_.reset();
        // endCapture has just set this; left true, it would end the new wait at once with no
        // photo.
        cancelled_ = false;
        firstFrameTime_ = -1;
    }
    input_ = std::move(camera);
    if (const auto started = input_->start([this](const SampleBuffer& sample) { receive(sample); }); !started) {
        wren::AppLogger::error(started.error(), "capture(completion:)", 65);
        input_.reset();
        completion(std::nullopt);
        return;
    }
    finisher_ = std::thread([this, completion = std::move(completion)]() mutable { finish(std::move(completion)); });
}

// On the camera's thread.
void CapturePhoto::receive(const SampleBuffer& sample)
{
    std::lock_guard lock(mutex_);
    if (photo_ || !sample.frame) return;
    const std::int64_t time = sample.presentationTime.value;
    if (firstFrameTime_ < 0) firstFrameTime_ = time;
    // With a first frame at 2'000'000'000, one at 2'499'999'999 is dropped and one at
    // 2'500'000'000 is kept.
    if (time - firstFrameTime_ < warmUpNs) return;
    photo_ = imageFromFrame(*sample.frame);
    changed_.notify_all();
}

// On the capture's own thread: waits for the photo, stops the camera, then completes.
void CapturePhoto::finish(Completion completion)
{
    std::optional<QImage> photo;
    {
        std::unique_lock lock(mutex_);
        // The condition is tested before sleeping, so a photo that came before this thread ran is
        // not missed.
        changed_.wait_for(lock, services_.frameTimeout, [this] { return photo_.has_value() || cancelled_; });
        photo = photo_;
    }
    // Called without the lock, since receive needs it to return.
    input_->stop();
    // A frame that gave a null image still ends the wait, but counts as no photo.
    if (photo && photo->isNull()) photo.reset();
    completion(std::move(photo));
}

void CapturePhoto::endCapture()
{
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        changed_.notify_all();
    }
    // finish uses input_, so the join comes before the reset.
    if (finisher_.joinable()) finisher_.join();
    input_.reset();
}

} // namespace corvane
