#pragma once

// What the recorder needs of a capture stream, its device lists and its previews, which the movie
// module makes (CaptureStream, CaptureDevices, VideoPreviewLayer).

#include "CorvaneCore/capture/CaptureAction.h"
#include "CorvaneCore/capture/CaptureMediaType.h"
#include "platform/capture/CaptureDevice.h"

#include <QImage>
#include <QRectF>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

// A stream's error, already put into words on the module's side.
struct CaptureStreamFailure {
    std::string description;
    std::optional<std::string> failureReason;

    bool operator==(const CaptureStreamFailure&) const = default;
};

inline std::string errorDescription(const CaptureStreamFailure& failure) { return failure.description; }
inline std::optional<std::string> errorFailureReason(const CaptureStreamFailure& failure) { return failure.failureReason; }

// The live picture of one video input. The observer runs on the input's thread for every frame:
// it should only schedule a repaint.
class CapturePreviewInterface {
public:
    virtual ~CapturePreviewInterface() = default;
    virtual void setObserver(std::function<void()> observer) = 0;
    // The latest frame; a null image before the first.
    virtual QImage latestImage() const = 0;
};

// The devices of one media type, kept current. onChanges runs on the discovery's own thread.
class CaptureDeviceListInterface {
public:
    virtual ~CaptureDeviceListInterface() = default;
    virtual std::vector<CaptureDevice> devices() const = 0;
    virtual std::optional<CaptureDevice> defaultDevice() const = 0;
    virtual void setOnChanges(std::function<void()> handler) = 0;
};

// One recording of a main video (a camera or a display), a webcam and a microphone. The action
// handler runs on the stream's own queues.
class CaptureStreamInterface {
public:
    using ActionHandler = std::function<void(CaptureAction action, const std::optional<CapturedAssets>& assets,
                                             const std::optional<CaptureStreamFailure>& error)>;

    virtual ~CaptureStreamInterface() = default;

    virtual std::expected<void, CaptureStreamFailure> prepareSession() = 0;
    virtual void startSession(ActionHandler actionHandler) = 0;
    virtual bool startRecording() = 0;
    virtual void stopRecording() = 0;
    virtual void stopSession() = 0;

    virtual std::expected<void, CaptureStreamFailure> setVideoCaptureDevice(const std::optional<CaptureDevice>& device) = 0;
    virtual std::expected<void, CaptureStreamFailure> setScreenId(std::optional<std::uint32_t> screenId) = 0;
    virtual std::expected<void, CaptureStreamFailure> setAudioCaptureDevice(const std::optional<CaptureDevice>& device) = 0;
    virtual std::expected<void, CaptureStreamFailure> setWebCamCaptureDevice(const std::optional<CaptureDevice>& device) = 0;
    // Points of the display, origin bottom left; none or the null rectangle records it whole.
    virtual void setCropRect(const std::optional<QRectF>& rect) = 0;
    virtual std::shared_ptr<CapturePreviewInterface> videoPreviewLayer(AssetType assetType) const = 0;

    virtual std::optional<CaptureDevice> videoCaptureDevice() const = 0;
    virtual std::optional<std::uint32_t> screenId() const = 0;
    virtual std::optional<CaptureDevice> webCamCaptureDevice() const = 0;
    virtual std::optional<CaptureDevice> audioCaptureDevice() const = 0;
};

// The devices a new stream opens.
struct CaptureStreamDevices {
    std::optional<CaptureDevice> videoCaptureDevice;
    std::optional<std::uint32_t> screenId;
    std::optional<CaptureDevice> webCamCaptureDevice;
    std::optional<CaptureDevice> audioCaptureDevice;
};

} // namespace corvane
