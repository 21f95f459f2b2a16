#pragma once

#include "platform/capture/ScreenInput.h"
#include "platform/capture/X11Session.h"

#include <QRect>

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <thread>

namespace corvane {

// A RandR output of the X server as a screen input. Frames are read through shared memory on a
// thread of the input's own, in BGR0 (FFmpeg's AV_PIX_FMT_BGR0) from a pool of frames, paced on
// the capture clock; the pointer and its cursor image come from a pointer query and XFixes.
// One point is one pixel. A frame the server cannot give (while the resolution changes) is
// skipped and the display's geometry read again.
class X11ScreenInput final : public ScreenInput {
public:
    // See makeScreenInput().
    static std::expected<std::unique_ptr<ScreenInput>, CaptureInputError> open(std::uint32_t displayId,
                                                                              const X11Session& session);
    ~X11ScreenInput() override;

    std::string uniqueID() const override;
    std::vector<MediaType> ports() const override { return {MediaType::video}; }
    std::expected<void, CaptureInputError> start(SampleHandler handler) override;
    void stop() override;
    bool isRunning() const override;

    std::uint32_t displayId() const override { return displayId_; }
    QRectF displayBounds() const override;
    QSizeF backingScale() const override { return {1.0, 1.0}; }
    RationalTime minFrameDuration() const override;
    void setMinFrameDuration(RationalTime duration) override;
    QRectF cropRect() const override;
    void setCropRect(const QRectF& rect) override;
    // Shared-memory reads never contain the cursor: the pointer is only recorded in the attachment.
    bool capturesCursor() const override;
    void setCapturesCursor(bool captures) override;
    bool capturesMouseClicks() const override;
    void setCapturesMouseClicks(bool captures) override;

private:
    struct Capture;
    X11ScreenInput(std::uint32_t displayId, std::unique_ptr<Capture> capture, QRect bounds);

    void run(const SampleHandler& handler);
    // Waits until that time of the capture clock (in ns); false when stop() was asked for.
    bool waitUntil(std::int64_t deadline);

    const std::uint32_t displayId_;
    std::unique_ptr<Capture> capture_; // used by the capture thread only while it runs

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    QRect bounds_;
    RationalTime minFrameDuration_;
    QRectF cropRect_;
    bool capturesCursor_ = false;
    bool capturesMouseClicks_ = false;
    bool stopRequested_ = false;
    bool running_ = false;
    std::thread thread_;
};

// The screen input of a display id (a RandR output id) of the session's X server. Refuses where
// frames would be black or impossible: noXServer, waylandSession, missingExtension (MIT-SHM,
// XFixes or RandR, or a server that cannot share memory with this process), deviceUnavailable
// for an id that is no output showing part of the screen, or a screen whose pixels are not
// 32-bit true colour.
std::expected<std::unique_ptr<ScreenInput>, CaptureInputError> makeScreenInput(
    std::uint32_t displayId, const X11Session& session = X11Session::fromEnvironment());

// The part of the display a crop rectangle records, in global pixels (y down). The crop is in
// display points with the origin at the display's bottom left; it is clipped to the display,
// and an empty crop, or one wholly outside the display, records the whole display.
QRect captureRectangle(const QRect& display, const QRectF& crop);

} // namespace corvane
