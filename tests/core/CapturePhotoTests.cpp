#include "CorvaneCore/capture/CapturePhoto.h"

#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"
#include "platform/capture/CaptureClock.h"
#include "tests/core/CaptureFakes.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// A camera frame of the size at a time in milliseconds on the capture clock.
SampleBuffer cameraFrame(std::int64_t milliseconds, int width, int height)
{
    return testing::videoSample(RationalTime(milliseconds * 1'000'000, captureClockTimeScale), width, height);
}

// A camera that is connected but cannot be opened.
class BusyCamera final : public testing::FakeInput {
public:
    BusyCamera() : FakeInput("usb-busy-camera", MediaType::video) {}
    std::expected<void, CaptureInputError> start(SampleHandler) override
    {
        return std::unexpected(CaptureInputError::deviceUnavailable);
    }
};

// Cameras made for the photo, kept so that the test can send their frames.
class FakeCameras {
public:
    CapturePhotoServices services(std::chrono::milliseconds frameTimeout = 10s)
    {
        return {[this](const std::string& deviceId) {
                    auto camera = std::make_shared<testing::FakeInput>(deviceId, MediaType::video);
                    made.push_back(camera);
                    return camera;
                },
                frameTimeout};
    }

    std::vector<std::shared_ptr<testing::FakeInput>> made;
};

// The completion's photo, handed over from the capture's thread.
struct Delivery {
    std::promise<std::optional<QImage>> promise;
    std::future<std::optional<QImage>> photo = promise.get_future();

    CapturePhotoInterface::Completion completion()
    {
        return [this](std::optional<QImage> image) { promise.set_value(std::move(image)); };
    }
    bool arrived(std::chrono::milliseconds limit = 5s) const { return photo.wait_for(limit) == std::future_status::ready; }
};

// An identifier of no connected camera is logged and answered with no photo before capture
// returns, exactly once.
TEST(CapturePhotoTest, UnknownDeviceCompletesWithNoneAtOnce)
{
    auto log = std::make_shared<wren::MemoryLogger>();
    wren::AppLogger::installLogger(log);
    const auto previousLevel = wren::AppLogger::level();
    wren::AppLogger::setLevel(wren::LogLevel::debug);

    CapturePhoto photo("usb-no-such-camera");
    int calls = 0;
    std::optional<QImage> received = QImage(1, 1, QImage::Format_RGBA8888);
    photo.capture([&](std::optional<QImage> image) {
        ++calls;
        received = std::move(image);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(received);

    wren::AppLogger::setLevel(previousLevel);
    wren::AppLogger::installLogger(nullptr);
    EXPECT_EQ(log->entries(), (std::vector<wren::MemoryLogger::Entry>{
                                  {wren::MemoryLogger::EntryType::error, "cannot find device usb-no-such-camera"}}));
}

// The photo is the first frame once the camera has warmed up for half a second; the camera is
// stopped before the photo is handed over.
TEST(CapturePhotoTest, TakesTheFirstFrameAfterTheWarmUp)
{
    FakeCameras cameras;
    CapturePhoto photo("usb-camera", cameras.services());
    Delivery delivery;
    photo.capture(delivery.completion());
    ASSERT_EQ(cameras.made.size(), 1u);
    const auto& camera = cameras.made.front();
    EXPECT_EQ(camera->uniqueID(), "usb-camera");

    EXPECT_TRUE(camera->send(cameraFrame(1000, 16, 8)));
    EXPECT_TRUE(camera->send(cameraFrame(1300, 16, 8)));
    EXPECT_FALSE(delivery.arrived(50ms)) << "still warming up";
    camera->send(cameraFrame(1500, 32, 24));
    camera->send(cameraFrame(1600, 64, 48));

    ASSERT_TRUE(delivery.arrived());
    const std::optional<QImage> image = delivery.photo.get();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(32, 24));
    EXPECT_FALSE(camera->isRunning());
}

// A camera that cannot start, and one that sends nothing in time, both give no photo: the first
// before capture returns, the second after the time-out, with the camera stopped.
TEST(CapturePhotoTest, NoPhotoWhenTheCameraDoesNotStartOrStaysSilent)
{
    CapturePhotoServices busy;
    busy.makeCamera = [](const std::string&) { return std::make_shared<BusyCamera>(); };
    CapturePhoto refused("usb-busy-camera", busy);
    Delivery refusal;
    refused.capture(refusal.completion());
    ASSERT_TRUE(refusal.arrived(0ms)) << "answered before capture returns";
    EXPECT_FALSE(refusal.photo.get());

    FakeCameras cameras;
    CapturePhoto silent("usb-camera", cameras.services(100ms));
    Delivery timeout;
    silent.capture(timeout.completion());
    ASSERT_TRUE(timeout.arrived());
    EXPECT_FALSE(timeout.photo.get());
    ASSERT_EQ(cameras.made.size(), 1u);
    EXPECT_FALSE(cameras.made.front()->isRunning());
}

// A second capture ends the running one with no photo before it starts a camera of its own.
TEST(CapturePhotoTest, ASecondCaptureReplacesTheRunningOne)
{
    FakeCameras cameras;
    CapturePhoto photo("usb-camera", cameras.services());
    Delivery first;
    photo.capture(first.completion());
    ASSERT_EQ(cameras.made.size(), 1u);
    cameras.made[0]->send(cameraFrame(1000, 16, 8));

    Delivery second;
    photo.capture(second.completion());
    ASSERT_TRUE(first.arrived(0ms)) << "ended before the second capture returns";
    EXPECT_FALSE(first.photo.get());
    EXPECT_FALSE(cameras.made[0]->isRunning());

    ASSERT_EQ(cameras.made.size(), 2u);
    cameras.made[1]->send(cameraFrame(5000, 16, 8));
    cameras.made[1]->send(cameraFrame(5500, 32, 24));
    ASSERT_TRUE(second.arrived());
    const std::optional<QImage> image = second.photo.get();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(32, 24));
}

} // namespace
} // namespace corvane
