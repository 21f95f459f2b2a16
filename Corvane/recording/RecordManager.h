#pragma once

#include "Corvane/recording/PermissionManager.h"
#include "Corvane/recording/RecordManagerInterface.h"
#include "Corvane/recording/RecordSources.h"
#include "Corvane/recording/RecordViewControllerDelegate.h"
#include "CorvaneCore/capture/CaptureStreamInterface.h"
#include "commons/status/PlatformStatusItem.h"

#include <QObject>
#include <QRectF>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wren {
class StatusItem;
}

namespace corvane {

class RecordWindowController;
class StopRecordingWindow;
class Toast;

// A window to record: where it is and which display shows it, y down in global coordinates.
struct WindowPlacement {
    QRect windowBounds;
    std::uint32_t displayId = 0;
    QRect displayBounds;
};

// What the recorder asks of the desktop and the movie module; tests put fakes here.
struct RecordManagerServices {
    std::shared_ptr<PermissionManager> permissionManager;
    // A new stream of those devices; none when the module cannot make one.
    std::function<std::shared_ptr<CaptureStreamInterface>(const CaptureStreamDevices& devices)> makeStream;
    // A device list of the media type; none records without that kind of device.
    std::function<std::unique_ptr<CaptureDeviceListInterface>(const CaptureMediaType& mediaType)> makeDeviceList;
    std::function<std::vector<ScreenRecordSource>()> screens;
    // The window's place; none for a window that is gone.
    std::function<std::optional<WindowPlacement>(std::uint32_t windowId)> windowPlacement;
    // Runs the warning before a window recording; gives the modal response of the button.
    std::function<int(const QString& message, const QString& informative, const QStringList& buttons)> warningAlert;
    wren::PlatformStatusItemFactory statusItemFactory; // empty: the desktop's tray
    // Whether the desktop has a tray to show the stop item; without one a small stop window
    // stands in for it. Empty: there is one.
    std::function<bool()> trayAvailable;
    // From the stream's prepared report to the automatic start of a take without the record window
    // (a pick): the windows the release closed are off the screen by then, and the start waits for
    // them again anyway. The record window's takes start at its button.
    std::chrono::milliseconds startDelay{250};
    // How long the stop window says that a take runs, after a request refused for it: long
    // enough to be read, short enough not to stay over the desktop for the rest of the take.
    std::chrono::milliseconds takeNoticeTime{8000};

    // The desktop's and the movie module's.
    static RecordManagerServices system(std::shared_ptr<PermissionManager> permissionManager);
};

// Runs one recording at a time: checks the permissions, chooses the devices, prepares the capture
// stream, shows the record window or a waiting toast, shows the stop item while recording, and
// hands the files to its delegate. Main thread; the stream's actions are brought there.
class RecordManager : public QObject, public RecordManagerInterface, public RecordViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(bool canRecord READ canRecord WRITE setCanRecord NOTIFY canRecordChanged)
    Q_PROPERTY(bool isRecording READ isRecording WRITE setIsRecording NOTIFY isRecordingChanged)

public:
    explicit RecordManager(RecordManagerServices services, QObject* parent = nullptr);
    ~RecordManager() override;

    bool canRecord() const { return canRecord_; }
    void setCanRecord(bool canRecord);
    bool isRecording() const { return isRecording_; }
    void setIsRecording(bool isRecording);

    std::expected<void, RecordError> start(const std::vector<AssetType>& assetTypes, unsigned options) override;
    std::expected<bool, RecordError> record(std::uint32_t windowId, bool withComments) override;
    std::expected<void, RecordError> record(std::uint32_t displayId, const std::optional<QRect>& cropRect,
                                            bool withComments) override;
    // A screen or a device as the main video, cropped (display-local, origin bottom left).
    std::expected<void, RecordError> record(const MainVideoSource& source, const std::optional<QRectF>& cropRect,
                                            bool withComments);
    const std::optional<Assets>& assets() const override { return assets_; }

    Q_INVOKABLE void startRecord();
    Q_INVOKABLE void stopRecord();
    Q_INVOKABLE void cancelRecord();

    void mainVideoDeviceDidChange(const std::optional<MainVideoSource>& source, RecordViewController* controller) override;
    void videoCommentDeviceDidChange(const std::optional<CaptureDevice>& device, RecordViewController* controller) override;
    void audioCommentDeviceDidChange(const std::optional<CaptureDevice>& device) override;

    // What the current request records; read by tests and the window.
    unsigned options() const { return options_; }
    const std::vector<AssetType>& assetsType() const { return assetsType_; }
    const std::shared_ptr<CaptureStreamInterface>& captureStream() const { return captureStream_; }
    const std::optional<MainVideoSource>& videoCaptureDevice() const { return videoCaptureDevice_; }
    const std::optional<CaptureDevice>& audioCaptureDevice() const { return audioCaptureDevice_; }
    const std::optional<CaptureDevice>& webcamCaptureDevice() const { return webcamCaptureDevice_; }
    const std::vector<MainVideoSource>& combinedVideoCaptureDevices() const { return combinedVideoCaptureDevices_; }
    const std::optional<QRectF>& cropRect() const { return cropRect_; }
    RecordWindowController* recordWindowController() const { return recordWindowController_.get(); }
    Toast* waitingToast() const { return waitingToast_.get(); }
    wren::StatusItem* statusItem() const { return statusItem_.get(); }
    // The stop item's window where the desktop has no tray; none until a take needed one.
    StopRecordingWindow* stopWindow() const { return stopWindow_.get(); }
    bool automaticStartPending() const { return startTimer_.isActive(); }

    // The screens changed (added, removed, moved): the sources follow.
    void screensDidChange();

    // Ends a running take as its stop does, then calls `ended` once the take was handed over or
    // given up, or after `wait` at the latest; false (and `ended` is not kept) when no take runs.
    bool endTakeBeforeQuit(std::function<void()> ended, std::chrono::milliseconds wait) override;
    // Shows the stop window, out of the recorded area, with a line saying that a take runs and
    // where it is stopped; with a tray the window goes again after a while.
    bool tellTakeUnderWay() override;

signals:
    void canRecordChanged(bool canRecord);
    void isRecordingChanged(bool isRecording);

private:
    // Preparing.
    std::expected<void, RecordError> refuseDuringTake() const;
    void endRequest(const std::optional<RecordError>& error);
    std::expected<void, RecordError> checkPermissionsAndPrepare(const std::vector<AssetType>& assetTypes);
    std::expected<void, RecordError> prepare();
    void showWaitingToast();
    void loadCaptureDevices();
    void rebuildCombinedVideoCaptureDevices();
    std::expected<void, RecordError> initCaptureStream();
    std::expected<std::shared_ptr<CaptureStreamInterface>, RecordError> makeCaptureStream();
    std::optional<MainVideoSource> defaultMainVideoSource() const;
    std::optional<std::vector<CaptureDevice>> listedDevices(const CaptureDeviceListInterface* list) const;
    std::optional<ScreenRecordSource> screenWithDisplayId(std::uint32_t displayId) const;
    std::expected<void, RecordError> showRecordWindow();
    void closeRecordWindow();
    void applyCropRect();

    // The stream's actions, on the main thread.
    void handleStreamAction(std::uint64_t generation, CaptureAction action,
                            const std::optional<CapturedAssets>& assets, const std::optional<CaptureStreamFailure>& error);
    void streamDidPrepare();
    void startRecording();
    void streamDidStart();
    void streamWillStop();
    void streamLostInput(const std::optional<CaptureStreamFailure>& error);
    void streamDidStop(const std::optional<CapturedAssets>& assets, const std::optional<CaptureStreamFailure>& error);
    void streamDidCancel(const std::optional<RecordError>& error);
    void showStatusItem();
    void hideStatusItem();
    void followTray();
    StopRecordingWindow& madeStopWindow();
    void showStopWindow();
    void endTakeNotice();
    std::optional<QRect> recordedArea() const;
    void lockSources(bool locked);
    bool refuseSourceChange();
    void takeEnded();

    // Devices that come and go.
    void videoCaptureDevicesDidChange();
    void audioCaptureDevicesDidChange();
    void webcamCaptureDevicesDidChange();
    void updateVideoSourcesPopUp();
    void updateDevicesPopUp();
    void updateSelectedDevices();
    void giveUp();
    RecordViewController* openViewController() const;
    bool requests(AssetType type) const;

    RecordManagerServices services_;
    unsigned options_ = RecordManagerInterface::showRecordWindow;
    std::shared_ptr<CaptureStreamInterface> captureStream_;
    std::unique_ptr<wren::StatusItem> statusItem_;
    std::unique_ptr<StopRecordingWindow> stopWindow_;
    QTimer trayWatch_; // while the stop item shows: a tray may come or go during a take
    QTimer takeNotice_; // while the stop window says that a take runs
    bool trayShown_ = true;
    std::unique_ptr<RecordWindowController> recordWindowController_;
    std::unique_ptr<Toast> waitingToast_;
    bool canRecord_ = false;
    bool isRecording_ = false;
    bool takeStarted_ = false; // asked of the stream, until it reports the end
    std::unique_ptr<CaptureDeviceListInterface> videoCaptureDevices_;
    std::unique_ptr<CaptureDeviceListInterface> audioCaptureDevices_;
    std::unique_ptr<CaptureDeviceListInterface> webcamCaptureDevices_;
    std::vector<MainVideoSource> combinedVideoCaptureDevices_;
    std::optional<MainVideoSource> videoCaptureDevice_;
    std::optional<CaptureDevice> audioCaptureDevice_;
    std::optional<CaptureDevice> webcamCaptureDevice_;
    std::optional<QRectF> cropRect_;
    std::vector<AssetType> assetsType_;
    std::optional<Assets> assets_;
    QTimer startTimer_;
    bool automaticStartArmed_ = false;
    std::uint64_t streamGeneration_ = 0;
    bool mainVideoChosenByRequest_ = false; // a picker's source, just picked
    std::function<void()> whenTakeEnds_;
    QTimer quitWait_;
};

} // namespace corvane
