/*
 * Puts the recorder's stream, preview and device-list interfaces in front of CaptureStream,
 * VideoPreviewLayer and CaptureDevices. Calls pass straight through to the wrapped object; the
 * work done here is translation at the edges. Errors become CaptureStreamFailure texts, frames
 * become QImage, and callbacks are rewrapped to fit the signature the other side expects. The
 * adapters hold no state beyond the pointer they own, so the order in which a session must be
 * prepared, started and stopped is the stream's own. The factories at the end build the wrapped
 * object and return it as its interface.
 */
#include "CorvaneCore/capture/CaptureStreamAdapter.h"

#include "CorvaneCore/capture/CaptureDevices.h"
#include "CorvaneCore/capture/CaptureStream.h"
#include "platform/capture/VideoPreviewLayer.h"
#include "platform/media/FrameImage.h"

namespace corvane {
namespace {

CaptureStreamFailure streamFailure(const CorvaneErrors& error)
{
    // The description comes first and the failure reason second; startSession() fills the same
    // struct in the same order.
    return {errorDescription(error), errorFailureReason(error)};
}

// Success carries no value, so it becomes an empty result, and an error keeps only its two texts.
// The error code does not cross the interface, so a caller cannot branch on it.
std::expected<void, CaptureStreamFailure> described(const std::expected<void, CorvaneErrors>& result)
{
    if (result) return {};
    return std::unexpected(streamFailure(result.error()));
}

class PreviewAdapter final : public CapturePreviewInterface {
public:
    explicit PreviewAdapter(std::shared_ptr<VideoPreviewLayer> layer) : layer_(std::move(layer)) {}
    void setObserver(std::function<void()> observer) override { layer_->setObserver(std::move(observer)); }
    QImage latestImage() const override
    {
        const SampleBuffer sample = layer_->latestSample();
        // A sample without a frame, as before the first one arrives, gives a null QImage, so
        // callers must test isNull().
        return sample.frame ? imageFromFrame(*sample.frame) : QImage();
    }

private:
    std::shared_ptr<VideoPreviewLayer> layer_;
};

class StreamAdapter final : public CaptureStreamInterface {
public:
    explicit StreamAdapter(std::shared_ptr<CaptureStream> stream) : stream_(std::move(stream)) {}

    std::expected<void, CaptureStreamFailure> prepareSession() override { return described(stream_->prepareSession()); }
    void startSession(ActionHandler handler) override
    {
        // The handler is moved into the lambda, which the stream keeps, so it lives on after this
        // call returns. Assets are passed on untouched; an absent error stays an absent failure.
        stream_->startSession([handler = std::move(handler)](CaptureAction action, const std::optional<CapturedAssets>& assets,
                                                             const std::optional<CaptureError>& error) {
            std::optional<CaptureStreamFailure> failure;
            if (error) failure = CaptureStreamFailure{errorDescription(*error), errorFailureReason(*error)};
            handler(action, assets, failure);
        });
    }
    bool startRecording() override { return stream_->startRecording(); }
    void stopRecording() override { stream_->stopRecording(); }
    void stopSession() override { stream_->stopSession(); }

    std::expected<void, CaptureStreamFailure> setVideoCaptureDevice(const std::optional<CaptureDevice>& device) override
    {
        return described(stream_->setVideoCaptureDevice(device));
    }
    std::expected<void, CaptureStreamFailure> setScreenId(std::optional<std::uint32_t> screenId) override
    {
        return described(stream_->setScreenId(screenId));
    }
    std::expected<void, CaptureStreamFailure> setAudioCaptureDevice(const std::optional<CaptureDevice>& device) override
    {
        return described(stream_->setAudioCaptureDevice(device));
    }
    std::expected<void, CaptureStreamFailure> setWebCamCaptureDevice(const std::optional<CaptureDevice>& device) override
    {
        return described(stream_->setWebCamCaptureDevice(device));
    }
    void setCropRect(const std::optional<QRectF>& rect) override { stream_->setCropRect(rect); }
    std::shared_ptr<CapturePreviewInterface> videoPreviewLayer(AssetType assetType) const override
    {
        auto layer = stream_->videoPreviewLayer(assetType);
        // Null has to be passed on as null: a PreviewAdapter around no layer would look usable and
        // then dereference a null pointer on its first call.
        if (!layer) return nullptr;
        return std::make_shared<PreviewAdapter>(std::move(layer));
    }

    std::optional<CaptureDevice> videoCaptureDevice() const override { return stream_->videoCaptureDevice(); }
    std::optional<std::uint32_t> screenId() const override { return stream_->screenId(); }
    std::optional<CaptureDevice> webCamCaptureDevice() const override { return stream_->webCamCaptureDevice(); }
    std::optional<CaptureDevice> audioCaptureDevice() const override { return stream_->audioCaptureDevice(); }

private:
    std::shared_ptr<CaptureStream> stream_;
};

class DeviceListAdapter final : public CaptureDeviceListInterface {
public:
    explicit DeviceListAdapter(std::unique_ptr<CaptureDevices> devices) : devices_(std::move(devices)) {}
    std::vector<CaptureDevice> devices() const override { return devices_->devices(); }
    std::optional<CaptureDevice> defaultDevice() const override { return devices_->defaultDevice(); }
    void setOnChanges(std::function<void()> handler) override
    {
        // An empty handler is passed on as an empty one. Wrapped in the lambda below it would
        // count as set, and the next change would call an empty std::function, which throws
        // std::bad_function_call.
        if (!handler) {
            devices_->setOnChanges({});
            return;
        }
        // The list that changed is dropped from the call; the listener asks devices() again for
        // the new contents.
        devices_->setOnChanges([handler = std::move(handler)](CaptureDevices&) { handler(); });
    }

private:
    std::unique_ptr<CaptureDevices> devices_;
};

} // namespace

std::shared_ptr<CaptureStreamInterface> makeCaptureStreamAdapter(const CaptureStreamDevices& devices)
{
    // With no services given, make() falls back on its default argument,
    // CaptureStreamServices::system().
    return std::make_shared<StreamAdapter>(CaptureStream::make(devices.videoCaptureDevice, devices.screenId,
                                                               devices.webCamCaptureDevice, devices.audioCaptureDevice));
}

std::shared_ptr<CaptureStreamInterface> makeCaptureStreamAdapter(const CaptureStreamDevices& devices,
                                                                 CaptureStreamServices services)
{
    return std::make_shared<StreamAdapter>(CaptureStream::make(devices.videoCaptureDevice, devices.screenId,
                                                               devices.webCamCaptureDevice, devices.audioCaptureDevice,
                                                               std::move(services)));
}

std::unique_ptr<CaptureDeviceListInterface> makeCaptureDeviceListAdapter(const CaptureMediaType& mediaType)
{
    return std::make_unique<DeviceListAdapter>(CaptureDevices::make(mediaType));
}

} // namespace corvane
