/*
 * Stands in for the recorder's capture stream, device discovery and tray item: a test sets what
 * they answer and reads back what was asked of them. The code under test hands in its handlers,
 * and the test fires them with report, change and click. The first two call from a short thread
 * and join it, so the handler has returned when they do, but work it queued for another thread may
 * still be waiting. click calls on the caller's own thread.
 */
#pragma once

// A capture stream, device lists and a status area that the recorder tests drive by hand. The
// stream reports from a thread of its own, as the real one does.

#include "CorvaneCore/capture/CaptureStreamInterface.h"
#include "commons/status/PlatformStatusItem.h"

#include <mutex>
#include <thread>

namespace corvane::testing {

class FakeCaptureStream : public CaptureStreamInterface {
public:
    explicit FakeCaptureStream(CaptureStreamDevices opened) : devices(std::move(opened)) {}

    // Starts as what the stream was opened with and is rewritten by each switch that succeeds, so
    // the getters below give the current sources.
    CaptureStreamDevices devices;
    ActionHandler handler;
    std::optional<CaptureStreamFailure> prepareError;
    // Refuses every source setter until it is reset; a refused switch leaves the devices as they
    // were.
    std::optional<CaptureStreamFailure> switchError;
    bool startRefused = false; // the session is not running, say
    // Preparations, starts and screen switches are counted even when they are refused; switches of
    // the other sources are not counted.
    int sessionsPrepared = 0, recordingsStarted = 0, stopsRequested = 0, sessionsStopped = 0, screenSwitches = 0;
    // One entry for each call, with an empty one for a call without a rectangle, so "no crop"
    // differs from "never called".
    std::vector<std::optional<QRectF>> crops;

    // Reports an action from another thread.
    void report(CaptureAction action, std::optional<CapturedAssets> assets = std::nullopt,
                std::optional<CaptureStreamFailure> error = std::nullopt)
    {
        // Copied before the thread starts, so a handler replaced during the call does not affect
        // this report.
        ActionHandler call = handler;
        // The join blocks the caller, so a handler that waits for the calling thread would never
        // return.
        std::thread([call, action, assets, error] {
            if (call) call(action, assets, error);
        }).join();
    }

    std::expected<void, CaptureStreamFailure> prepareSession() override
    {
        ++sessionsPrepared;
        if (prepareError) return std::unexpected(*prepareError);
        return {};
    }
    void startSession(ActionHandler actionHandler) override { handler = std::move(actionHandler); }
    bool startRecording() override
    {
        ++recordingsStarted;
        return !startRefused;
    }
    // Reports nothing by itself: the test has to send the stop actions that a stream would.
    void stopRecording() override { ++stopsRequested; }
    void stopSession() override { ++sessionsStopped; }
    std::expected<void, CaptureStreamFailure> setVideoCaptureDevice(const std::optional<CaptureDevice>& device) override
    {
        if (switchError) return std::unexpected(*switchError);
        devices.videoCaptureDevice = device;
        // A stream has a device or a screen as its picture, not both, so setting one clears the
        // other, even when the new value is none.
        devices.screenId.reset();
        return {};
    }
    std::expected<void, CaptureStreamFailure> setScreenId(std::optional<std::uint32_t> screenId) override
    {
        ++screenSwitches;
        if (switchError) return std::unexpected(*switchError);
        devices.screenId = screenId;
        devices.videoCaptureDevice.reset();
        return {};
    }
    std::expected<void, CaptureStreamFailure> setAudioCaptureDevice(const std::optional<CaptureDevice>& device) override
    {
        if (switchError) return std::unexpected(*switchError);
        devices.audioCaptureDevice = device;
        return {};
    }
    std::expected<void, CaptureStreamFailure> setWebCamCaptureDevice(const std::optional<CaptureDevice>& device) override
    {
        if (switchError) return std::unexpected(*switchError);
        devices.webCamCaptureDevice = device;
        return {};
    }
    void setCropRect(const std::optional<QRectF>& rect) override { crops.push_back(rect); }
    std::shared_ptr<CapturePreviewInterface> videoPreviewLayer(AssetType) const override { return nullptr; }
    std::optional<CaptureDevice> videoCaptureDevice() const override { return devices.videoCaptureDevice; }
    std::optional<std::uint32_t> screenId() const override { return devices.screenId; }
    std::optional<CaptureDevice> webCamCaptureDevice() const override { return devices.webCamCaptureDevice; }
    std::optional<CaptureDevice> audioCaptureDevice() const override { return devices.audioCaptureDevice; }
};

// The mutex guards only the list. The handler is not guarded and has to be set before change is
// called.
class FakeDeviceList : public CaptureDeviceListInterface {
public:
    explicit FakeDeviceList(std::vector<CaptureDevice> listed, std::optional<CaptureDevice> systemDefault = std::nullopt)
        : listed_(std::move(listed)), default_(std::move(systemDefault))
    {
    }

    std::vector<CaptureDevice> devices() const override
    {
        const std::lock_guard lock(mutex_);
        return listed_;
    }
    std::optional<CaptureDevice> defaultDevice() const override { return default_; }
    void setOnChanges(std::function<void()> handler) override { handler_ = std::move(handler); }

    // The list changes, told from the discovery's thread.
    void change(std::vector<CaptureDevice> listed)
    {
        {
            // Released before the handler runs: a handler that calls devices() takes the same
            // mutex and would otherwise block for good.
            const std::lock_guard lock(mutex_);
            listed_ = std::move(listed);
        }
        std::thread([this] {
            if (handler_) handler_();
        }).join();
    }

private:
    mutable std::mutex mutex_;
    std::vector<CaptureDevice> listed_;
    std::optional<CaptureDevice> default_;
    std::function<void()> handler_;
};

class FakeStatusArea : public wren::PlatformStatusItem {
public:
    // Keeps a reference, so the flag has to outlive the item; the test can still read it after the
    // item is destroyed.
    explicit FakeStatusArea(bool& visible) : visible_(visible) {}
    QString title() const override { return {}; }
    void setTitle(const QString&) override {}
    std::shared_ptr<QIcon> image() const override { return image_; }
    void setImage(std::shared_ptr<QIcon> image) override { image_ = std::move(image); }
    void setAction(std::function<void()> action) override { action_ = std::move(action); }
    void setVisible(bool visible) override { visible_ = visible; }
    void setBehavior(int) override {}
    // Only hides the item: the action stays, and click would still run it.
    void remove() override { visible_ = false; }
    void click() const
    {
        if (action_) action_();
    }

private:
    bool& visible_;
    std::shared_ptr<QIcon> image_;
    std::function<void()> action_;
};

} // namespace corvane::testing
