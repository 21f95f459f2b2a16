#include "CorvaneCore/capture/CapturePhoto.h"

#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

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

} // namespace
} // namespace corvane
