#include "Corvane/recording/RecordManager.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/recording/RecordDeviceRules.h"
#include "Corvane/recording/RecordViewController.h"
#include "Corvane/recording/RecordWindow.h"
#include "Corvane/recording/RecordWindowController.h"
#include "Corvane/recording/StopRecordingWindow.h"
#include "Corvane/recording/StopWindowPlacement.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/services/ModalAlert.h"
#include "Corvane/services/OwnWindowsOffScreen.h"
#include "Corvane/services/Preference.h"
#include "Corvane/services/Toast.h"
#include "Corvane/services/ToastWindow.h"
#include "Corvane/controls/ValueBinding.h"
#include "commons/logging/AppLogger.h"
#include "commons/status/StatusItem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace corvane {
namespace {

QString recordManagerText(const char* key)
{
    return QCoreApplication::translate("RecordManager", key);
}

// The key's translation; the English text where the key has none (these keys are names, not texts).
QString recordManagerTextOr(const char* key, const char* english)
{
    const QString text = recordManagerText(key);
    return text == QLatin1String(key) ? recordManagerText(english) : text;
}

// The stream's error in its own words, not the recorder's generic text.
RecordError streamError(const CaptureStreamFailure& failure)
{
    return RecordError::streamError(failure.description, failure.failureReason);
}

// Whether the stream already records from that main-video input.
bool recordsFrom(const CaptureStreamInterface& stream, const std::optional<MainVideoSource>& source)
{
    if (const CaptureDevice* device = deviceSource(source)) {
        const auto current = stream.videoCaptureDevice();
        return current && current->uniqueID == device->uniqueID;
    }
    if (const ScreenRecordSource* screen = screenSource(source)) return stream.screenId() == screen->displayId;
    return false;
}

ValueTransformer negateBoolean()
{
    const auto negate = [](const QVariant& value) { return QVariant(!value.toBool()); };
    return ValueTransformer{negate, negate};
}

} // namespace

RecordManager::RecordManager(RecordManagerServices services, QObject* parent) : QObject(parent), services_(std::move(services))
{
    startTimer_.setSingleShot(true);
    startTimer_.setInterval(services_.startDelay);
    connect(&startTimer_, &QTimer::timeout, this, &RecordManager::startRecording);
    quitWait_.setSingleShot(true);
    connect(&quitWait_, &QTimer::timeout, this, &RecordManager::takeEnded);
    trayWatch_.setInterval(std::chrono::seconds(1));
    connect(&trayWatch_, &QTimer::timeout, this, &RecordManager::followTray);
    takeNotice_.setSingleShot(true);
    takeNotice_.setInterval(services_.takeNoticeTime);
    connect(&takeNotice_, &QTimer::timeout, this, &RecordManager::endTakeNotice);
    // Stands for the desktop's notice that the screens changed.
    const auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &RecordManager::screensDidChange);
    };
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
        connect(application, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
            watchScreen(screen);
            screensDidChange();
        });
        connect(application, &QGuiApplication::screenRemoved, this, [this] { screensDidChange(); },
                Qt::QueuedConnection);
    }
}

RecordManager::~RecordManager()
{
    // The lists stop their notices before the manager goes.
    videoCaptureDevices_.reset();
    audioCaptureDevices_.reset();
    webcamCaptureDevices_.reset();
}

void RecordManager::setCanRecord(bool canRecord)
{
    if (canRecord_ == canRecord) return;
    canRecord_ = canRecord;
    emit canRecordChanged(canRecord);
}

void RecordManager::setIsRecording(bool isRecording)
{
    if (isRecording_ == isRecording) return;
    isRecording_ = isRecording;
    emit isRecordingChanged(isRecording);
}

bool RecordManager::requests(AssetType type) const
{
    return std::ranges::find(assetsType_, type) != assetsType_.end();
}

// ---------------------------------------------------------------------------------------------
// Requests

// A request while a take runs would replace its stream and lose the take.
std::expected<void, RecordError> RecordManager::refuseDuringTake() const
{
    if (takeStarted_ || isRecording_) return std::unexpected(RecordError::internalError("A recording is already under way."));
    return {};
}

std::expected<bool, RecordError> RecordManager::record(std::uint32_t windowId, bool withComments)
{
    if (auto free = refuseDuringTake(); !free) return std::unexpected(free.error());
    const auto placement = services_.windowPlacement ? services_.windowPlacement(windowId) : std::nullopt;
    if (!placement) return std::unexpected(RecordError::internalError("cannot get window informations"));
    // A window partly off its display records the part that shows.
    const auto crop = windowCropRect(placement->windowBounds, placement->displayBounds);
    if (!crop) return std::unexpected(crop.error());

    // A window is recorded as the part of the screen it covers when the take starts.
    const int response = services_.warningAlert(
        recordManagerTextOr("record_warning_before_ScreenCaptureKit", "The window is recorded as the part of the screen it covers"),
        recordManagerTextOr("record_warning_before_ScreenCaptureKit_informative_text",
                            "Whatever comes over that part of the screen during the recording is recorded too, and "
                            "the recording does not follow the window if it moves."),
                                                {recordManagerText("OK"), recordManagerText("Cancel")});
    if (response == ModalResponse::secondButton) return false;

    ScreenRecordSource screen = screenWithDisplayId(placement->displayId)
                                    .value_or(ScreenRecordSource{nullptr, {}, placement->displayId, {}, std::nullopt});
    screen.displaySize = placement->displayBounds.size();
    screen.area.reset();
    if (auto recorded = record(MainVideoSource(screen), *crop, withComments); !recorded)
        return std::unexpected(recorded.error());
    return true;
}

std::expected<void, RecordError> RecordManager::record(std::uint32_t displayId, const std::optional<QRect>& cropRect,
                                                       bool withComments)
{
    ScreenRecordSource screen = screenWithDisplayId(displayId)
                                    .value_or(ScreenRecordSource{nullptr, {}, displayId, {}, std::nullopt});
    std::optional<QRectF> crop;
    if (cropRect && !cropRect->isEmpty()) {
        const auto cut = displayCropRect(*cropRect, screen.displaySize);
        if (!cut) return std::unexpected(cut.error());
        crop = *cut;
    }
    return record(MainVideoSource(screen), crop, withComments);
}

std::expected<void, RecordError> RecordManager::record(const MainVideoSource& source, const std::optional<QRectF>& cropRect,
                                                       bool withComments)
{
    if (auto free = refuseDuringTake(); !free) return free;
    webcamCaptureDevice_.reset();
    audioCaptureDevice_.reset();
    videoCaptureDevice_ = source;
    cropRect_ = cropRect;
    std::vector<AssetType> types{AssetType::mainVideo};
    if (withComments) types.insert(types.end(), {AssetType::audioComment, AssetType::videoComment});
    mainVideoChosenByRequest_ = true;
    auto started = start(types, 0);
    mainVideoChosenByRequest_ = false;
    return started;
}

std::expected<void, RecordError> RecordManager::start(const std::vector<AssetType>& assetTypes, unsigned options)
{
    if (auto free = refuseDuringTake(); !free) return free;
    startTimer_.stop();
    automaticStartArmed_ = !(options & RecordManagerInterface::showRecordWindow);
    options_ = options;
    assetsType_ = assetTypes;
    setCanRecord(false);
    setIsRecording(false);
    auto prepared = checkPermissionsAndPrepare(assetTypes);
    if (!prepared && waitingToast_) waitingToast_->dismiss(0);
    return prepared;
}

std::expected<void, RecordError> RecordManager::checkPermissionsAndPrepare(const std::vector<AssetType>& assetTypes)
{
    using Asked = PermissionManager::Permission;
    const PermissionManager::Statuses statuses =
        services_.permissionManager
            ? services_.permissionManager->authorizationStatuses(
                  {Asked::inputCapture, Asked::screenCapture, Asked::audioCapture, Asked::videoCapture},
                  true)
            : PermissionManager::Statuses{};
    assetsType_ = removeUnauthorizedAssetTypes(assetsType_, statuses);
    if (assetsType_.empty()) return std::unexpected(RecordError::permissionDenied());
    const bool mainVideoAsked = std::ranges::find(assetTypes, AssetType::mainVideo) != assetTypes.end();
    if (mainVideoAsked && !requests(AssetType::mainVideo)) return std::unexpected(RecordError::permissionDenied());
    // Without the record window, the toast says what happens from here to the first frame; it
    // comes after the permissions window, which it would cover, and a request refused takes it
    // away.
    if (automaticStartArmed_) showWaitingToast();
    return prepare();
}

// ---------------------------------------------------------------------------------------------
// Preparing

std::expected<void, RecordError> RecordManager::prepare()
{
    loadCaptureDevices();
    if (requests(AssetType::audioComment))
        audioCaptureDevice_ = defaultCommentDevice(Preferences::lastAudioCommentDeviceName().value(),
                                                   listedDevices(audioCaptureDevices_.get()),
                                                   audioCaptureDevices_ ? audioCaptureDevices_->defaultDevice() : std::nullopt);
    if (requests(AssetType::videoComment))
        webcamCaptureDevice_ = defaultCommentDevice(Preferences::lastVideoCommentDeviceName().value(),
                                                    listedDevices(webcamCaptureDevices_.get()),
                                                    webcamCaptureDevices_ ? webcamCaptureDevices_->defaultDevice() : std::nullopt);
    if (auto stream = initCaptureStream(); !stream) return stream;
    applyCropRect();

    if (options_ & RecordManagerInterface::showRecordWindow) {
        if (auto shown = showRecordWindow(); !shown) return shown;
        recordWindowController_->showCentered();
        return {};
    }
    return {};
}

// Shown and painted at once: the devices and the stream are made on this thread before it turns
// again.
void RecordManager::showWaitingToast()
{
    waitingToast_ = std::make_unique<Toast>();
    waitingToast_->show(recordManagerText("Prepare recording…"), 0);
    paintOnScreenNow(*waitingToast_->window());
}

void RecordManager::loadCaptureDevices()
{
    const auto makeList = [this](const CaptureMediaType& type) {
        return services_.makeDeviceList ? services_.makeDeviceList(type) : nullptr;
    };
    videoCaptureDevices_ = makeList(CaptureMediaType::muxed());
    audioCaptureDevices_ = makeList(CaptureMediaType::audio());
    webcamCaptureDevices_ = makeList(CaptureMediaType::video());
    rebuildCombinedVideoCaptureDevices();

    // The lists tell on their own threads; the manager acts on the main thread, if it still exists.
    const QPointer<RecordManager> guard(this);
    const auto onMain = [guard](void (RecordManager::*changed)()) {
        return [guard, changed] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [guard, changed] { if (guard) (guard->*changed)(); }, Qt::QueuedConnection);
        };
    };
    if (videoCaptureDevices_) videoCaptureDevices_->setOnChanges(onMain(&RecordManager::screensDidChange));
    if (audioCaptureDevices_) audioCaptureDevices_->setOnChanges(onMain(&RecordManager::audioCaptureDevicesDidChange));
    if (webcamCaptureDevices_) webcamCaptureDevices_->setOnChanges(onMain(&RecordManager::webcamCaptureDevicesDidChange));
}

void RecordManager::rebuildCombinedVideoCaptureDevices()
{
    const auto muxed = listedDevices(videoCaptureDevices_.get()).value_or(std::vector<CaptureDevice>{});
    combinedVideoCaptureDevices_ = combinedVideoSources(muxed, services_.screens ? services_.screens() : std::vector<ScreenRecordSource>{});
}

std::optional<std::vector<CaptureDevice>> RecordManager::listedDevices(const CaptureDeviceListInterface* list) const
{
    if (!list) return std::nullopt;
    return list->devices();
}

std::optional<ScreenRecordSource> RecordManager::screenWithDisplayId(std::uint32_t displayId) const
{
    const auto screens = services_.screens ? services_.screens() : std::vector<ScreenRecordSource>{};
    // The whole output first: a monitor inside it shares its id.
    for (const ScreenRecordSource& screen : screens)
        if (screen.displayId == displayId && !screen.area) return screen;
    for (ScreenRecordSource screen : screens)
        if (screen.displayId == displayId) {
            screen.area.reset();
            return screen;
        }
    return std::nullopt;
}

std::optional<MainVideoSource> RecordManager::defaultMainVideoSource() const
{
    const auto screens = services_.screens ? services_.screens() : std::vector<ScreenRecordSource>{};
    std::optional<ScreenRecordSource> mainScreen;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const ScreenRecordSource& screen : screens)
        if (screen.screen == primary) mainScreen = screen;
    if (!mainScreen && !screens.empty()) mainScreen = screens.front();
    return corvane::defaultMainVideoSource(Preferences::lastVideoDeviceName().value(), combinedVideoCaptureDevices_,
                                           listedDevices(videoCaptureDevices_.get()).value_or(std::vector<CaptureDevice>{}),
                                           mainScreen);
}

std::expected<std::shared_ptr<CaptureStreamInterface>, RecordError> RecordManager::makeCaptureStream()
{
    CaptureStreamDevices devices;
    if (requests(AssetType::mainVideo)) {
        // The source of an earlier recording may have gone since (an output unplugged during a
        // take or a comment request): a new recording takes the default then.
        if (videoCaptureDevice_ && !mainVideoChosenByRequest_ && !isOffered(*videoCaptureDevice_, combinedVideoCaptureDevices_))
            videoCaptureDevice_.reset();
        if (!videoCaptureDevice_) videoCaptureDevice_ = defaultMainVideoSource();
        if (const CaptureDevice* device = deviceSource(videoCaptureDevice_)) devices.videoCaptureDevice = *device;
        if (const ScreenRecordSource* screen = screenSource(videoCaptureDevice_)) devices.screenId = screen->displayId;
    }
    if (requests(AssetType::videoComment)) {
        if (!webcamCaptureDevice_)
            webcamCaptureDevice_ = lastCommentDevice(Preferences::lastVideoCommentDeviceName().value(),
                                                     listedDevices(webcamCaptureDevices_.get()));
        devices.webCamCaptureDevice = webcamCaptureDevice_;
    }
    if (requests(AssetType::audioComment)) {
        if (!audioCaptureDevice_)
            audioCaptureDevice_ = lastCommentDevice(Preferences::lastAudioCommentDeviceName().value(),
                                                    listedDevices(audioCaptureDevices_.get()));
        devices.audioCaptureDevice = audioCaptureDevice_;
    }
    auto stream = services_.makeStream ? services_.makeStream(devices) : nullptr;
    if (!stream) return std::unexpected(RecordError::internalError("cannot make a capture stream"));
    return stream;
}

std::expected<void, RecordError> RecordManager::initCaptureStream()
{
    auto stream = makeCaptureStream();
    if (!stream) return std::unexpected(stream.error());
    captureStream_ = *stream;
    const std::uint64_t generation = ++streamGeneration_; // the old stream's late news is dropped
    if (auto prepared = captureStream_->prepareSession(); !prepared) return std::unexpected(streamError(prepared.error()));

    const QPointer<RecordManager> guard(this);
    captureStream_->startSession([guard, generation](CaptureAction action, const std::optional<CapturedAssets>& assets,
                                                   const std::optional<CaptureStreamFailure>& error) {
        wren::AppLogger::error(error, "initCaptureStream()", 335);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, generation, action, assets, error] {
                if (guard) guard->handleStreamAction(generation, action, assets, error);
            },
            Qt::QueuedConnection);
    });
    return {};
}

// The crop of the request, else the part of the output that a monitor source shows.
void RecordManager::applyCropRect()
{
    if (!captureStream_) return;
    std::optional<QRectF> crop = cropRect_;
    if ((!crop || crop->isEmpty()) && requests(AssetType::mainVideo))
        if (const ScreenRecordSource* screen = screenSource(videoCaptureDevice_)) crop = screenAreaCropRect(*screen);
    captureStream_->setCropRect(crop);
}

std::expected<void, RecordError> RecordManager::showRecordWindow()
{
    recordWindowController_ = std::make_unique<RecordWindowController>();
    RecordViewController* view = recordWindowController_->contentViewController();
    if (!view) return std::unexpected(RecordError::internalError("unable to get recordViewController."));
    view->assetsType = assetsType_;
    view->updateControls();
    view->delegate = this;

    bindFollowingValue(*view->recordButton(), QStringLiteral("enabled"), *this, QStringLiteral("canRecord"));
    bindFollowingValue(*view->recordButton(), QStringLiteral("visible"), *this, QStringLiteral("isRecording"), negateBoolean());
    bindFollowingValue(*view->stopButton(), QStringLiteral("visible"), *this, QStringLiteral("isRecording"));
    connect(view->recordButton(), &QPushButton::clicked, this, &RecordManager::startRecord);
    connect(view->cancelButton(), &QPushButton::clicked, this, &RecordManager::cancelRecord);
    connect(view->stopButton(), &QPushButton::clicked, this, &RecordManager::stopRecord);

    view->setMainVideoPreviewLayer(captureStream_ ? captureStream_->videoPreviewLayer(AssetType::mainVideo) : nullptr);
    view->setVideoCommentPreviewLayer(captureStream_ ? captureStream_->videoPreviewLayer(AssetType::videoComment) : nullptr);
    updateVideoSourcesPopUp();
    updateDevicesPopUp();
    updateSelectedDevices();
    return {};
}

void RecordManager::closeRecordWindow()
{
    if (recordWindowController_) {
        recordWindowController_->close();
        // Its buttons may be in the middle of their own click: the window goes once they are done.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [closing = recordWindowController_.release()] { delete closing; },
            Qt::QueuedConnection);
    }
    if (waitingToast_) waitingToast_->dismiss(0);
}

// ---------------------------------------------------------------------------------------------
// The stream's actions

void RecordManager::handleStreamAction(std::uint64_t generation, CaptureAction action,
                                       const std::optional<CapturedAssets>& assets,
                                       const std::optional<CaptureStreamFailure>& error)
{
    if (generation != streamGeneration_) return; // a replaced stream's late news
    switch (action) {
    case CaptureAction::prepareStarted: setCanRecord(false); break;
    case CaptureAction::prepareEnded: streamDidPrepare(); break;
    case CaptureAction::startRecording: streamDidStart(); break;
    case CaptureAction::stopRecording: streamDidStop(assets, error); break;
    case CaptureAction::cancelRecording:
        streamDidCancel(error ? std::optional(streamError(*error)) : std::nullopt);
        break;
    case CaptureAction::willStopRecording: streamWillStop(); break;
    case CaptureAction::inputStopped: streamLostInput(error); break;
    }
}

void RecordManager::streamDidPrepare()
{
    setCanRecord(true);
    if (options_ & RecordManagerInterface::showRecordWindow) return;
    // Only the first prepared report of a request starts it: the stream prepares again after a
    // device change, and that must not start another take.
    if (!automaticStartArmed_) return;
    automaticStartArmed_ = false;
    startTimer_.start();
}

void RecordManager::startRecord()
{
    startRecording();
}

void RecordManager::startRecording()
{
    if (!captureStream_) return;
    // A screen as the main-video choice closes the window, for a comment take too (which keeps
    // the choice of the last recording); with a camera or no choice it stays open.
    if (screenSource(videoCaptureDevice_)) closeRecordWindow();
    if (waitingToast_) waitingToast_->dismiss(0);
    showStatusItem();
    // The first frame is taken once the toast, the record window and the windows put aside for
    // the recording are off the screen, and the windows under the record window have drawn
    // again what it left in them: its close put it under the one watch of leaving windows, so
    // the window waits once, for a short while at most.
    OwnWindowsOffScreen::wait();
    takeStarted_ = captureStream_->startRecording();
    if (!takeStarted_) {
        // Nothing records: no stop item may stand for a take that is not there.
        const auto error = RecordError::streamError(recordManagerText("The recording could not be started.").toStdString(),
                                                    recordManagerText("The screen, camera or microphone did not start recording.").toStdString());
        presentError(error);
        endRequest(error);
        return;
    }
    lockSources(true);
}

// The record window stays open during takes whose main-video choice is not a screen: its pop-ups
// take no choice while the take runs.
void RecordManager::lockSources(bool locked)
{
    RecordViewController* view = openViewController();
    if (!view) return;
    view->sourcesLocked = locked;
    view->updateControls();
}

// A choice in the record window while a take runs is not applied: the take keeps its sources,
// and the pop-ups show them again.
bool RecordManager::refuseSourceChange()
{
    if (!takeStarted_ && !isRecording_) return false;
    wren::AppLogger::error("a source cannot change while recording");
    lockSources(true);
    updateSelectedDevices();
    if (RecordViewController* view = openViewController()) view->updateControls();
    return true;
}

void RecordManager::showStatusItem()
{
    if (!statusItem_) {
        statusItem_ = services_.statusItemFactory ? std::make_unique<wren::StatusItem>(services_.statusItemFactory)
                                                  : std::make_unique<wren::StatusItem>();
        const QImage stop = image(QStringLiteral("stop.circle"), QSizeF(18, 18));
        if (!stop.isNull()) statusItem_->setImage(std::make_shared<QIcon>(QPixmap::fromImage(stop)));
        statusItem_->setToolTip(recordManagerText("Stop Recording"));
        statusItem_->setTarget(this);
        statusItem_->setAction(QByteArray("stopRecord"));
    }
    statusItem_->show();
    trayShown_ = !services_.trayAvailable || services_.trayAvailable();
    if (!trayShown_) showStopWindow();
    trayWatch_.start();
}

void RecordManager::hideStatusItem()
{
    trayWatch_.stop();
    takeNotice_.stop();
    if (stopWindow_) stopWindow_->setNotice({});
    if (statusItem_) statusItem_->hide();
    if (stopWindow_) stopWindow_->hide();
}

// A tray that comes during a take takes the stop item, shown anew so that the icon docks in it;
// one that goes leaves the stop window in its place.
void RecordManager::followTray()
{
    const bool tray = !services_.trayAvailable || services_.trayAvailable();
    if (tray == trayShown_) return;
    trayShown_ = tray;
    if (tray) {
        if (stopWindow_) stopWindow_->hide();
        if (statusItem_) {
            statusItem_->hide();
            statusItem_->show();
        }
        return;
    }
    showStopWindow();
}

StopRecordingWindow& RecordManager::madeStopWindow()
{
    if (!stopWindow_) {
        const std::shared_ptr<QIcon> image = statusItem_ ? statusItem_->image() : nullptr;
        stopWindow_ = std::make_unique<StopRecordingWindow>(image ? *image : QIcon());
        connect(stopWindow_.get(), &StopRecordingWindow::stopRequested, this, &RecordManager::stopRecord);
    }
    return *stopWindow_;
}

// Above the other windows, and out of the recorded area where the screens leave room for it.
void RecordManager::showStopWindow()
{
    madeStopWindow();
    std::vector<QRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screens.push_back(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) screens.push_back(screen->availableGeometry());
    stopWindow_->move(stopWindowPosition(stopWindow_->size(), screens, recordedArea()));
    stopWindow_->show();
    stopWindow_->raise();
}

// A request made during a take (the editor's Record…, a pick) is refused; the user hears why
// at the take's own stop, out of the recorded area, in a window that neither waits for an
// answer nor takes the focus.
bool RecordManager::tellTakeUnderWay()
{
    if (!takeStarted_ && !isRecording_) return false;
    madeStopWindow().setNotice(trayShown_ ? recordManagerText("A recording is under way. Stop it with this button or with "
                                                          "the Stop Recording icon in the tray.")
                                      : recordManagerText("A recording is under way. Stop it with this button."));
    showStopWindow();
    takeNotice_.start();
    return true;
}

// With a tray the stop window was shown for the notice only.
void RecordManager::endTakeNotice()
{
    if (!stopWindow_) return;
    stopWindow_->setNotice({});
    if (trayShown_)
        stopWindow_->hide();
    else
        showStopWindow();
}

// The desktop's part that the take records; none when it records no screen or the screen is
// not known to the application.
std::optional<QRect> RecordManager::recordedArea() const
{
    const ScreenRecordSource* source = requests(AssetType::mainVideo) ? screenSource(videoCaptureDevice_) : nullptr;
    // A screen unplugged during the take is gone from the application.
    if (!source || !QGuiApplication::screens().contains(source->screen)) return std::nullopt;
    std::optional<QRectF> crop = cropRect_;
    if (!crop || crop->isEmpty()) crop = screenAreaCropRect(*source);
    return recordedDesktopArea(*source, source->screen->geometry(), source->screen->devicePixelRatio(), crop);
}

void RecordManager::streamDidStart()
{
    setIsRecording(true);
    if (delegate) delegate->recordManagerDidStart(*this);
}

void RecordManager::streamWillStop()
{
    hideStatusItem();
}

// An input went silent while the others record on: the user hears it at once, in a box that
// does not hold up the take, which goes on and becomes a document with what it has.
void RecordManager::streamLostInput(const std::optional<CaptureStreamFailure>& error)
{
    if (!error || (!takeStarted_ && !isRecording_)) return;
    presentErrorWithoutWaiting(*error);
}

void RecordManager::streamDidStop(const std::optional<CapturedAssets>& assets, const std::optional<CaptureStreamFailure>& error)
{
    // Nothing written whole is no recording: the user hears why, and whatever was written stays
    // where the stream put them.
    if (!assets || assets->empty()) {
        if (error) presentError(*error);
        streamDidCancel(error ? std::optional(streamError(*error)) : std::nullopt);
        return;
    }
    takeStarted_ = false;
    setIsRecording(false);
    hideStatusItem();
    lockSources(false);
    closeRecordWindow();
    assets_ = assets;
    if (delegate) delegate->recordManagerDidFinish(*this);
    cropRect_ = QRectF();
    if (captureStream_) captureStream_->setCropRect(cropRect_);
    // One path failed while the others were written whole: the take is kept, and the user
    // hears what is missing from it.
    if (error) presentError(*error);
    takeEnded();
}

void RecordManager::streamDidCancel(const std::optional<RecordError>& error)
{
    takeStarted_ = false;
    lockSources(false);
    setIsRecording(false);
    hideStatusItem();
    closeRecordWindow();
    if (delegate) delegate->recordManagerDidCancel(*this, error);
    cropRect_ = QRectF();
    if (captureStream_) captureStream_->setCropRect(cropRect_);
    takeEnded();
}

void RecordManager::stopRecord()
{
    if (captureStream_) captureStream_->stopRecording();
}

void RecordManager::cancelRecord()
{
    endRequest(std::nullopt);
}

// Stops the session and whatever it was doing; the editor hears of a cancel.
void RecordManager::endRequest(const std::optional<RecordError>& error)
{
    startTimer_.stop();
    automaticStartArmed_ = false;
    if (captureStream_) captureStream_->stopSession();
    takeStarted_ = false;
    setIsRecording(false);
    hideStatusItem();
    lockSources(false);
    closeRecordWindow();
    if (delegate) delegate->recordManagerDidCancel(*this, error);
    takeEnded();
}

bool RecordManager::endTakeBeforeQuit(std::function<void()> ended, std::chrono::milliseconds wait)
{
    // No take, or one already ending for a quit: the caller quits at once.
    if ((!takeStarted_ && !isRecording_) || whenTakeEnds_) return false;
    whenTakeEnds_ = std::move(ended);
    // A writer that never finishes must not keep the program from quitting: what it wrote is
    // taken up at the next start.
    quitWait_.start(wait);
    stopRecord();
    return true;
}

void RecordManager::takeEnded()
{
    quitWait_.stop();
    if (auto ended = std::exchange(whenTakeEnds_, nullptr)) ended();
}

// ---------------------------------------------------------------------------------------------
// Devices that come and go

void RecordManager::screensDidChange()
{
    if (!captureStream_) return; // nothing prepared yet
    rebuildCombinedVideoCaptureDevices();
    videoCaptureDevicesDidChange();
    updateVideoSourcesPopUp();
}

void RecordManager::videoCaptureDevicesDidChange()
{
    const auto repick = repickMainVideo(videoCaptureDevice_, combinedVideoCaptureDevices_, requests(AssetType::mainVideo),
                                        isRecording_);
    using Outcome = DeviceRepick<MainVideoSource>::Outcome;
    switch (repick.outcome) {
    case Outcome::keep: return;
    case Outcome::stopTake: stopRecord(); return;
    case Outcome::giveUp:
        // No source is left: the choice becomes none, and the window shows so, before the
        // request ends.
        videoCaptureDevice_.reset();
        mainVideoDeviceDidChange(std::nullopt, openViewController());
        updateSelectedDevices();
        giveUp();
        return;
    case Outcome::replace:
        videoCaptureDevice_ = repick.source;
        mainVideoDeviceDidChange(videoCaptureDevice_, openViewController());
        updateSelectedDevices();
        return;
    }
}

void RecordManager::audioCaptureDevicesDidChange()
{
    const auto repick = repickCommentDevice(audioCaptureDevice_, listedDevices(audioCaptureDevices_.get()).value_or(std::vector<CaptureDevice>{}),
                                            isRecording_);
    using Outcome = DeviceRepick<CaptureDevice>::Outcome;
    if (repick.outcome == Outcome::stopTake) stopRecord();
    if (repick.outcome == Outcome::replace) {
        audioCommentDeviceDidChange(repick.source);
        updateSelectedDevices();
    }
    updateDevicesPopUp();
}

void RecordManager::webcamCaptureDevicesDidChange()
{
    const auto repick = repickCommentDevice(webcamCaptureDevice_, listedDevices(webcamCaptureDevices_.get()).value_or(std::vector<CaptureDevice>{}),
                                            isRecording_);
    using Outcome = DeviceRepick<CaptureDevice>::Outcome;
    if (repick.outcome == Outcome::stopTake) stopRecord();
    if (repick.outcome == Outcome::replace) {
        videoCommentDeviceDidChange(repick.source, openViewController());
        updateSelectedDevices();
    }
    updateDevicesPopUp();
}

void RecordManager::mainVideoDeviceDidChange(const std::optional<MainVideoSource>& source, RecordViewController* controller)
{
    if (refuseSourceChange()) return;
    // The stream prepares again, and tells so, only for another input: another part of the same
    // output, or the same device, keeps the Record button as it is.
    if (!captureStream_ || !recordsFrom(*captureStream_, source)) setCanRecord(false);
    videoCaptureDevice_ = source;
    if (!captureStream_) return;
    if (const CaptureDevice* device = deviceSource(source)) {
        if (!captureStream_->setVideoCaptureDevice(*device)) return giveUp();
    } else if (const ScreenRecordSource* screen = screenSource(source)) {
        if (!captureStream_->setScreenId(screen->displayId)) return giveUp();
        // A newly chosen screen is recorded whole (a monitor: its part of the output).
        cropRect_ = QRectF();
        applyCropRect();
    }
    if (controller) controller->setMainVideoPreviewLayer(captureStream_->videoPreviewLayer(AssetType::mainVideo));
}

void RecordManager::audioCommentDeviceDidChange(const std::optional<CaptureDevice>& device)
{
    if (refuseSourceChange()) return;
    audioCaptureDevice_ = device;
    if (captureStream_ && !captureStream_->setAudioCaptureDevice(device)) giveUp();
}

void RecordManager::videoCommentDeviceDidChange(const std::optional<CaptureDevice>& device, RecordViewController* controller)
{
    if (refuseSourceChange()) return;
    webcamCaptureDevice_ = device;
    if (!captureStream_) return;
    if (!captureStream_->setWebCamCaptureDevice(device)) return giveUp();
    if (controller) controller->setVideoCommentPreviewLayer(captureStream_->videoPreviewLayer(AssetType::videoComment));
}

void RecordManager::giveUp()
{
    endRequest(RecordError::captureInputError());
}

RecordViewController* RecordManager::openViewController() const
{
    return recordWindowController_ ? recordWindowController_->contentViewController() : nullptr;
}

void RecordManager::updateVideoSourcesPopUp()
{
    RecordViewController* view = openViewController();
    if (!view) return;
    view->videoCaptureDevices = combinedVideoCaptureDevices_;
    view->reloadVideoCaptureDevicesPopUp();
}

void RecordManager::updateDevicesPopUp()
{
    RecordViewController* view = openViewController();
    if (!view) return;
    view->audioCaptureDevices = listedDevices(audioCaptureDevices_.get());
    view->reloadAudioCaptureDevicePopUp();
    view->webcamCaptureDevices = listedDevices(webcamCaptureDevices_.get());
    view->reloadWebcamCaptureDevicePopUp();
}

void RecordManager::updateSelectedDevices()
{
    RecordViewController* view = openViewController();
    if (!view) return;
    view->mainVideoSelectedCaptureDevice.reset();
    view->videoCommentSelectedCaptureDevice.reset();
    view->audioCommentSelectedCaptureDevice.reset();
    if (!captureStream_) return;
    if (const auto device = captureStream_->videoCaptureDevice()) {
        view->mainVideoSelectedCaptureDevice = *device;
    } else if (const auto screenId = captureStream_->screenId()) {
        // The chosen screen when it is that output's, else the output's first screen.
        if (const ScreenRecordSource* chosen = screenSource(videoCaptureDevice_); chosen && chosen->displayId == *screenId)
            view->mainVideoSelectedCaptureDevice = *chosen;
        else
            for (const MainVideoSource& source : combinedVideoCaptureDevices_)
                if (const auto* screen = std::get_if<ScreenRecordSource>(&source); screen && screen->displayId == *screenId) {
                    view->mainVideoSelectedCaptureDevice = source;
                    break;
                }
    }
    view->videoCommentSelectedCaptureDevice = captureStream_->webCamCaptureDevice();
    view->audioCommentSelectedCaptureDevice = captureStream_->audioCaptureDevice();
}

} // namespace corvane
