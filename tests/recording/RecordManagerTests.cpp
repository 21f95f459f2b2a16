// The recorder over a fake stream, fake device lists and a fake status area: its states, the
// automatic start, the window and the waiting toast, the hand-over, and what it does when devices
// or screens go away.
#include "Corvane/recording/RecordManager.h"
#include "Corvane/recording/RecordViewController.h"
#include "Corvane/recording/RecordWindow.h"
#include "Corvane/recording/RecordWindowController.h"
#include "Corvane/recording/StopRecordingWindow.h"
#include "Corvane/services/ModalAlert.h"
#include "Corvane/services/Preference.h"
#include "Corvane/services/Toast.h"
#include "RecordManagerFakes.h"
#include "commons/status/StatusItem.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakePermissionBackend.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::FakeCaptureStream;
using testing::FakeDeviceList;
using Permission = PermissionManager::Permission;

class DelegateLog : public RecordManagerDelegate {
public:
    std::vector<std::string> events;
    std::optional<RecordError> cancelError;
    std::optional<RecordManagerInterface::Assets> finishedAssets;

    void recordManagerDidStart(RecordManagerInterface&) override { events.push_back("start"); }
    void recordManagerDidFinish(RecordManagerInterface& manager) override
    {
        events.push_back("finish");
        finishedAssets = manager.assets();
    }
    void recordManagerDidCancel(RecordManagerInterface&, const std::optional<RecordError>& error) override
    {
        events.push_back("cancel");
        cancelError = error;
    }
};

CaptureDevice audioDevice(const std::string& id, const std::string& name)
{
    return CaptureDevice{id, name, {MediaType::audio}, {}, id};
}

CaptureDevice videoDevice(const std::string& id, const std::string& name)
{
    return CaptureDevice{id, name, {MediaType::video}, "/dev/" + id, {}};
}

CapturedAssets screenFiles()
{
    return {{AssetType::mainVideo, CapturedAssetInfo{AssetType::mainVideo, "/tmp/take/screen.mp4"}}};
}

class RecordManagerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        Preferences::lastVideoDeviceName().setValue({});
        Preferences::lastAudioCommentDeviceName().setValue({});
        Preferences::lastVideoCommentDeviceName().setValue({});
        for (Permission permission :
             {Permission::screenCapture, Permission::audioCapture, Permission::videoCapture, Permission::inputCapture})
            backend->grant(permission);
        manager.delegate = &delegate;
    }

    RecordManagerServices services()
    {
        RecordManagerServices made;
        made.permissionManager = std::make_shared<PermissionManager>(backend, [this](const auto&, QWidget*) {
            ++permissionWindows;
            toastOverPermissions = manager.waitingToast() && manager.waitingToast()->window()->isVisible();
        });
        made.makeStream = [this](const CaptureStreamDevices& devices) {
            streams.push_back(std::make_shared<FakeCaptureStream>(devices));
            streams.back()->prepareError = nextPrepareError;
            return streams.back();
        };
        made.makeDeviceList = [this](const CaptureMediaType& type) -> std::unique_ptr<CaptureDeviceListInterface> {
            if (type == CaptureMediaType::audio()) {
                auto list = std::make_unique<FakeDeviceList>(microphones, defaultMicrophone);
                microphoneList = list.get();
                return list;
            }
            if (type == CaptureMediaType::video()) {
                auto list = std::make_unique<FakeDeviceList>(cameras);
                cameraList = list.get();
                return list;
            }
            return std::make_unique<FakeDeviceList>(muxed);
        };
        made.screens = [this] { return screens; };
        made.windowPlacement = [this](std::uint32_t) { return placement; };
        made.warningAlert = [this](const QString& message, const QString& informative, const QStringList& buttons) {
            alerts.push_back({message, informative, buttons});
            return alertResponse;
        };
        made.trayAvailable = [this] { return trayAvailable; };
        made.takeNoticeTime = std::chrono::milliseconds(300);
        made.statusItemFactory = [this] {
            ++statusItemsMade;
            auto area = std::make_unique<testing::FakeStatusArea>(statusVisible);
            statusArea = area.get();
            return area;
        };
        return made;
    }

    FakeCaptureStream& stream() { return *streams.back(); }
    // Runs the main queue until the stream's reports have been handled.
    void settle() { testing::runEvents(20); }
    // A closed record window is deleted by a queued call, after its own click.
    void TearDown() override { settle(); }
    // A picked screen recorded without the window: the take starts by itself once prepared.
    void startPickedScreenTake()
    {
        ASSERT_TRUE(manager.record(11u, std::nullopt, false));
        stream().report(CaptureAction::prepareEnded);
        ASSERT_TRUE(testing::waitFor([&] { return stream().recordingsStarted == 1; }, 3000));
        stream().report(CaptureAction::startRecording);
    }
    bool windowOpen() const
    {
        return manager.recordWindowController() && manager.recordWindowController()->window()->isVisible();
    }
    RecordViewController& view() const { return *manager.recordWindowController()->contentViewController(); }

    std::shared_ptr<testing::FakePermissionBackend> backend = std::make_shared<testing::FakePermissionBackend>();
    std::vector<CaptureDevice> muxed;
    std::vector<CaptureDevice> microphones{audioDevice("mic-a", "Built-in"), audioDevice("mic-b", "Headset")};
    std::optional<CaptureDevice> defaultMicrophone = audioDevice("mic-b", "Headset");
    std::vector<CaptureDevice> cameras{videoDevice("video0", "Webcam")};
    std::vector<ScreenRecordSource> screens{
        {reinterpret_cast<const QScreen*>(1), "DP-1", 11, QSize(1920, 1080), std::nullopt},
        {reinterpret_cast<const QScreen*>(2), "HDMI-1", 12, QSize(1280, 1024), std::nullopt}};
    std::optional<WindowPlacement> placement;
    struct Alert {
        QString message, informative;
        QStringList buttons;
    };
    std::vector<Alert> alerts;
    int alertResponse = ModalResponse::firstButton;
    int statusItemsMade = 0;
    int permissionWindows = 0;
    bool toastOverPermissions = false; // the waiting toast showed while the permissions window did
    bool statusVisible = false;
    bool trayAvailable = true;
    testing::FakeStatusArea* statusArea = nullptr;
    FakeDeviceList* microphoneList = nullptr;
    FakeDeviceList* cameraList = nullptr;
    std::vector<std::shared_ptr<FakeCaptureStream>> streams;
    std::optional<CaptureStreamFailure> nextPrepareError;
    DelegateLog delegate;
    testing::PresentedErrors presented;
    RecordManager manager{services()};
};

// One recording with the record window, step by step, against the state table.
TEST_F(RecordManagerTest, AWindowRecordingGoesThroughItsStates)
{
    const struct Step {
        const char* name;
        std::function<void(RecordManagerTest&)> act;
        bool canRecord, isRecording, windowOpen, statusVisible;
        std::vector<std::string> events;
    } steps[] = {
        {"preparing",
         [](RecordManagerTest& t) {
             ASSERT_TRUE(t.manager.start({AssetType::mainVideo, AssetType::audioComment}, RecordManagerInterface::showRecordWindow));
         },
         false, false, true, false, {}},
        {"ready", [](RecordManagerTest& t) { t.stream().report(CaptureAction::prepareEnded); }, true, false, true, false, {}},
        {"starting: a screen source closes the window",
         [](RecordManagerTest& t) { t.view().recordButton()->click(); }, true, false, false, true, {}},
        {"recording", [](RecordManagerTest& t) { t.stream().report(CaptureAction::startRecording); }, true, true, false,
         true, {"start"}},
        {"stopping", [](RecordManagerTest& t) {
             t.manager.stopRecord();
             t.stream().report(CaptureAction::willStopRecording);
         }, true, true, false, false, {"start"}},
        {"idle with the files",
         [](RecordManagerTest& t) { t.stream().report(CaptureAction::stopRecording, screenFiles()); }, true, false, false,
         false, {"start", "finish"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(*this);
        settle();
        EXPECT_EQ(manager.canRecord(), step.canRecord);
        EXPECT_EQ(manager.isRecording(), step.isRecording);
        EXPECT_EQ(windowOpen(), step.windowOpen);
        EXPECT_EQ(statusVisible, step.statusVisible);
        EXPECT_EQ(delegate.events, step.events);
    }
    EXPECT_EQ(stream().recordingsStarted, 1);
    EXPECT_EQ(stream().stopsRequested, 1);
    EXPECT_EQ(delegate.finishedAssets, screenFiles());
    EXPECT_EQ(stream().devices.screenId, 11u) << "the main screen, without a stored name";
    EXPECT_EQ(stream().devices.audioCaptureDevice, defaultMicrophone) << "no stored name: the system default";
    EXPECT_EQ(stream().crops.back(), QRectF()) << "the next recording starts uncropped";
}

TEST_F(RecordManagerTest, ADeviceSourceKeepsTheWindowWithItsStopButton)
{
    muxed = {videoDevice("phone", "Phone")};
    Preferences::lastVideoDeviceName().setValue("Phone");
    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    EXPECT_EQ(stream().devices.videoCaptureDevice, muxed.front());
    stream().report(CaptureAction::prepareEnded);
    settle();
    view().recordButton()->click();
    stream().report(CaptureAction::startRecording);
    settle();
    ASSERT_TRUE(windowOpen());
    EXPECT_TRUE(view().stopButton()->isVisible());
    EXPECT_FALSE(view().recordButton()->isVisible());
    view().stopButton()->click();
    EXPECT_EQ(stream().stopsRequested, 1);
}

// Without the window the toast shows from the request until the take starts, a quarter of a
// second after the stream is prepared.
TEST_F(RecordManagerTest, APickedScreenStartsAQuarterSecondAfterItIsPrepared)
{
    ASSERT_TRUE(manager.record(12u, std::nullopt, false));
    ASSERT_NE(manager.waitingToast(), nullptr);
    EXPECT_TRUE(manager.waitingToast()->window()->isVisible());
    EXPECT_EQ(manager.waitingToast()->textField()->text(), QString::fromUtf8("Prepare recording\u2026"));
    EXPECT_EQ(manager.recordWindowController(), nullptr);
    EXPECT_EQ(stream().devices.screenId, 12u);
    EXPECT_EQ(stream().crops.back(), std::nullopt) << "a screen without an area is recorded whole";
    settle();
    EXPECT_EQ(stream().recordingsStarted, 0) << "nothing before the stream is prepared";

    QElapsedTimer clock;
    clock.start();
    stream().report(CaptureAction::prepareEnded);
    settle();
    EXPECT_TRUE(manager.waitingToast()->window()->isVisible()) << "the toast stays until the take starts";
    EXPECT_TRUE(manager.automaticStartPending());
    ASSERT_TRUE(testing::waitFor([&] { return stream().recordingsStarted == 1; }, 3000));
    EXPECT_GE(clock.elapsed(), 200);
    EXPECT_FALSE(manager.waitingToast()->window()->isVisible()) << "the toast is not recorded";
    EXPECT_TRUE(statusVisible);

    // The stream prepares again after a device change: no second take.
    stream().report(CaptureAction::prepareEnded);
    testing::runEvents(600);
    EXPECT_EQ(stream().recordingsStarted, 1);
}

// A pick with a permission missing lists the permissions first: the waiting toast, centred as
// that window is, comes after it.
TEST_F(RecordManagerTest, TheWaitingToastComesAfterThePermissionsWindow)
{
    backend->grant(Permission::audioCapture, false);
    ASSERT_TRUE(manager.record(11u, std::nullopt, true));
    EXPECT_EQ(permissionWindows, 1);
    EXPECT_FALSE(toastOverPermissions);
    ASSERT_NE(manager.waitingToast(), nullptr);
    EXPECT_TRUE(manager.waitingToast()->window()->isVisible()) << "shown while the stream prepares";
}

TEST_F(RecordManagerTest, TwoTakesShareOneStatusItemAndNoRequestReplacesARunningTake)
{
    for (int take = 0; take < 2; ++take) {
        ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
        stream().report(CaptureAction::prepareEnded);
        settle();
        manager.startRecord();
        stream().report(CaptureAction::startRecording);
        settle();
        // Another request now would replace the stream under the take.
        const auto during = manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow);
        ASSERT_FALSE(during);
        EXPECT_EQ(during.error(), RecordError::internalError("A recording is already under way."));
        EXPECT_FALSE(manager.record(11u, std::nullopt, false));
        EXPECT_TRUE(manager.isRecording());
        ASSERT_NE(statusArea, nullptr);
        statusArea->click(); // the stop item in the status area
        EXPECT_EQ(stream().stopsRequested, 1);
        EXPECT_NE(statusArea->image(), nullptr) << "stop.circle";
        stream().report(CaptureAction::willStopRecording);
        stream().report(CaptureAction::stopRecording, screenFiles());
        settle();
    }
    EXPECT_EQ(streams.size(), 2u);
    EXPECT_EQ(statusItemsMade, 1);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish", "start", "finish"}));
    // The first stream's late news is not the second's.
    streams.front()->report(CaptureAction::startRecording);
    settle();
    EXPECT_EQ(delegate.events.size(), 4u);
}

TEST_F(RecordManagerTest, ARequestWithoutItsPermissionsIsRefused)
{
    const struct {
        const char* name;
        std::vector<AssetType> asked;
        std::vector<Permission> refused;
        std::optional<std::vector<AssetType>> recorded; // none: permissionDenied
    } cases[] = {
        {"no screen and no camera", {AssetType::mainVideo, AssetType::audioComment}, {Permission::screenCapture, Permission::videoCapture}, std::nullopt},
        {"no camera: the main video and the audio", {AssetType::mainVideo, AssetType::audioComment, AssetType::videoComment},
         {Permission::videoCapture}, std::vector<AssetType>{AssetType::mainVideo, AssetType::audioComment}},
        {"a video comment without camera", {AssetType::audioComment, AssetType::videoComment}, {Permission::videoCapture},
         std::vector<AssetType>{AssetType::audioComment}},
        {"a video comment without anything", {AssetType::audioComment, AssetType::videoComment},
         {Permission::videoCapture, Permission::audioCapture}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (Permission permission : c.refused) backend->grant(permission, false);
        const std::size_t made = streams.size();
        const auto started = manager.start(c.asked, RecordManagerInterface::showRecordWindow);
        if (!c.recorded) {
            ASSERT_FALSE(started);
            EXPECT_EQ(started.error(), RecordError::permissionDenied());
            EXPECT_EQ(streams.size(), made);
            continue;
        }
        ASSERT_TRUE(started);
        EXPECT_EQ(manager.assetsType(), *c.recorded);
        manager.cancelRecord();
    }
}

TEST_F(RecordManagerTest, AWindowIsRecordedAsItsDisplayCroppedAfterTheWarning)
{
    placement = WindowPlacement{QRect(100, 200, 400, 300), 11, QRect(0, 0, 1920, 1080)};
    alertResponse = ModalResponse::secondButton;
    const auto declined = manager.record(77u, false);
    ASSERT_TRUE(declined);
    EXPECT_FALSE(*declined);
    EXPECT_TRUE(streams.empty());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front().message, "The window is recorded as the part of the screen it covers");
    EXPECT_TRUE(alerts.front().informative.startsWith("Whatever comes over that part of the screen"));
    EXPECT_EQ(alerts.front().buttons, (QStringList{"OK", "Cancel"}));

    alertResponse = ModalResponse::firstButton;
    // Half of it hangs below the display: only what shows is recorded.
    placement->windowBounds = QRect(100, 900, 400, 300);
    const auto accepted = manager.record(77u, true);
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(*accepted);
    EXPECT_EQ(stream().devices.screenId, 11u);
    EXPECT_EQ(stream().crops.back(), QRectF(100, 0, 400, 180));
    EXPECT_EQ(manager.assetsType(),
              (std::vector<AssetType>{AssetType::mainVideo, AssetType::audioComment, AssetType::videoComment}));

    placement->windowBounds = QRect(-900, 0, 400, 300);
    const auto offScreen = manager.record(77u, false);
    ASSERT_FALSE(offScreen);
    EXPECT_EQ(offScreen.error().code, RecordErrorCode::internalError);
    placement.reset();
    const auto gone = manager.record(77u, false);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), RecordError::internalError("cannot get window informations"));
    EXPECT_EQ(streams.size(), 1u);
}

// A stop whose files could not be finished is no recording: the user hears why, the editor is
// told of a cancel and keeps what it has.
TEST_F(RecordManagerTest, AStopWithoutFinishedFilesIsACancelThatIsShown)
{
    ASSERT_NO_FATAL_FAILURE(startPickedScreenTake());
    testing::CapturedLog log;
    stream().report(CaptureAction::stopRecording, std::nullopt, CaptureStreamFailure{"The file could not be finished.", "disk full"});
    settle();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "cancel"}));
    ASSERT_TRUE(delegate.cancelError);
    EXPECT_EQ(manager.assets(), std::nullopt);
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented.front().description, "The file could not be finished.");
    EXPECT_FALSE(manager.isRecording());
    EXPECT_FALSE(statusVisible);
    ASSERT_FALSE(log.errors().empty());
    EXPECT_NE(log.errors().front().find("initCaptureStream():335"), std::string::npos) << log.errors().front();
}

// One path failed while the screen's file was written whole: the take is kept and the user
// hears what is missing from it.
TEST_F(RecordManagerTest, AStopWithSomeFilesKeepsTheTakeAndShowsWhatFailed)
{
    ASSERT_NO_FATAL_FAILURE(startPickedScreenTake());
    testing::CapturedLog log;
    stream().report(CaptureAction::stopRecording, screenFiles(),
                    CaptureStreamFailure{"The microphone's file could not be finished.", "disk full"});
    settle();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(manager.assets(), screenFiles());
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented.front().description, "The microphone's file could not be finished.");
    EXPECT_FALSE(manager.isRecording());
}

// The sound goes while the picture records on: the user hears it at once, in a box that leaves
// the take running, and the take still becomes a document with its picture and sound.
TEST_F(RecordManagerTest, ASoundLostDuringTheTakeIsToldAtOnceAndTheTakeGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(startPickedScreenTake());
    const CaptureStreamFailure lost{"The recording of the sound stopped after 2.7 seconds.", "The sound server went away."};
    stream().report(CaptureAction::inputStopped, std::nullopt, lost);
    settle();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented.front().description, lost.description);
    EXPECT_EQ(presented.front().failureReason, lost.failureReason);
    EXPECT_TRUE(presented.front().whileWorkGoesOn) << "a box that does not hold up the take";
    EXPECT_TRUE(manager.isRecording());
    EXPECT_TRUE(statusVisible);
    EXPECT_EQ(stream().stopsRequested, 0);

    CapturedAssets files = screenFiles();
    files.insert_or_assign(AssetType::audioComment, CapturedAssetInfo{AssetType::audioComment, "/tmp/take/sound.m4a"});
    manager.stopRecord();
    stream().report(CaptureAction::stopRecording, files);
    settle();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(manager.assets(), files);
    EXPECT_EQ(presented.size(), 1u) << "not told again at the stop";

    // Late news of a take that ended is no news.
    stream().report(CaptureAction::inputStopped, std::nullopt, lost);
    settle();
    EXPECT_EQ(presented.size(), 1u);
}

TEST_F(RecordManagerTest, AScreenChangeReplacesTheSourceOnlyWhereItMay)
{
    // Ready with the window: the vanished screen is replaced by the first one left.
    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    EXPECT_EQ(stream().devices.screenId, 11u);
    stream().report(CaptureAction::prepareEnded);
    settle();
    ASSERT_TRUE(manager.canRecord());
    const auto kept = screens;
    screens.erase(screens.begin());
    manager.screensDidChange();
    EXPECT_EQ(stream().devices.screenId, 12u);
    EXPECT_FALSE(manager.canRecord()) << "until the new screen is prepared";
    EXPECT_EQ(view().videoCaptureDevicesPopUp()->count(), 1);
    EXPECT_EQ(view().videoCaptureDevicesPopUp()->currentText(), "HDMI-1");

    // Recording: the take ends with what it has; the path is never rebuilt under the file.
    manager.startRecord();
    stream().report(CaptureAction::startRecording);
    settle();
    const int switches = stream().screenSwitches;
    screens.clear();
    manager.screensDidChange();
    EXPECT_EQ(stream().screenSwitches, switches);
    EXPECT_EQ(stream().stopsRequested, 1);
    EXPECT_EQ(stream().sessionsStopped, 0);
    stream().report(CaptureAction::stopRecording, screenFiles());
    settle();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish"}));

    // A comment request records no screen: a display change leaves its stream alone.
    screens = kept;
    ASSERT_TRUE(manager.start({AssetType::audioComment}, RecordManagerInterface::showRecordWindow));
    screens.pop_back();
    manager.screensDidChange();
    EXPECT_EQ(stream().screenSwitches, 0);
    EXPECT_EQ(stream().sessionsStopped, 0);
    EXPECT_EQ(delegate.events.size(), 2u);
}

TEST_F(RecordManagerTest, AnUnpluggedMicrophoneFallsToTheNextOne)
{
    Preferences::lastAudioCommentDeviceName().setValue("Built-in");
    ASSERT_TRUE(manager.start({AssetType::audioComment}, RecordManagerInterface::showRecordWindow));
    EXPECT_EQ(stream().devices.audioCaptureDevice, microphones.front());
    microphoneList->change({microphones.back()});
    settle();
    EXPECT_EQ(stream().devices.audioCaptureDevice, microphones.back());
    EXPECT_EQ(view().audioCaptureDevicePopUp()->currentText(), "Headset");
    microphoneList->change({});
    settle();
    EXPECT_EQ(stream().devices.audioCaptureDevice, std::nullopt);
    EXPECT_EQ(view().audioCaptureDevicePopUp()->count(), 1) << "only None";
    EXPECT_FALSE(view().audioCaptureDevicePopUp()->isEnabled());
}

TEST_F(RecordManagerTest, ASourceTheStreamCannotTakeGivesUp)
{
    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    stream().switchError = CaptureStreamFailure{"no such display", std::nullopt};
    manager.mainVideoDeviceDidChange(screens.back(), &view());
    EXPECT_EQ(stream().sessionsStopped, 1);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"cancel"});
    EXPECT_EQ(delegate.cancelError, RecordError::captureInputError());
    EXPECT_EQ(manager.recordWindowController(), nullptr);
}

TEST_F(RecordManagerTest, CancelStopsTheSessionAndClosesTheWindow)
{
    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    ASSERT_TRUE(windowOpen());
    view().cancelButton()->click();
    EXPECT_EQ(stream().sessionsStopped, 1);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"cancel"});
    EXPECT_EQ(delegate.cancelError, std::nullopt);
    EXPECT_EQ(manager.recordWindowController(), nullptr);

    // The stream's own words reach the user, not the recorder's generic text.
    nextPrepareError = CaptureStreamFailure{"The screen cannot be recorded.", "The display is gone."};
    const auto failed = manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, RecordErrorCode::internalError);
    EXPECT_EQ(errorDescription(failed.error()), "The screen cannot be recorded.");
    EXPECT_EQ(errorFailureReason(failed.error()), "The display is gone.");
    EXPECT_EQ(manager.recordWindowController(), nullptr);
    EXPECT_EQ(manager.waitingToast(), nullptr);

    // Without the window the toast showed from the request: a refused request takes it away.
    const auto refused = manager.record(12u, std::nullopt, false);
    ASSERT_FALSE(refused);
    ASSERT_NE(manager.waitingToast(), nullptr);
    EXPECT_FALSE(manager.waitingToast()->window()->isVisible());
}

// A take the stream refuses to start shows no stop item and no Stop button: the user hears why,
// and the editor comes back.
TEST_F(RecordManagerTest, ARefusedStartIsToldAndEndsTheRequest)
{
    ASSERT_TRUE(manager.start({AssetType::audioComment}, RecordManagerInterface::showRecordWindow));
    stream().report(CaptureAction::prepareEnded);
    settle();
    stream().startRefused = true;
    view().recordButton()->click();
    settle();
    EXPECT_FALSE(statusVisible);
    EXPECT_FALSE(manager.isRecording());
    EXPECT_EQ(manager.recordWindowController(), nullptr);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"cancel"});
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented.front().description, "The recording could not be started.");
}

// During a comment take the record window stays open: its pop-ups take no choice, and a source
// change that reaches the recorder anyway leaves the take running.
TEST_F(RecordManagerTest, ACommentTakeKeepsItsSources)
{
    ASSERT_TRUE(manager.start({AssetType::audioComment, AssetType::videoComment}, RecordManagerInterface::showRecordWindow));
    stream().report(CaptureAction::prepareEnded);
    settle();
    EXPECT_TRUE(view().audioCaptureDevicePopUp()->isEnabled());
    view().recordButton()->click();
    stream().report(CaptureAction::startRecording);
    settle();
    ASSERT_TRUE(windowOpen());
    EXPECT_FALSE(view().audioCaptureDevicePopUp()->isEnabled());
    EXPECT_FALSE(view().webcamCaptureDevicePopUp()->isEnabled());
    EXPECT_FALSE(view().videoCaptureDevicesPopUp()->isEnabled());

    const auto microphone = stream().devices.audioCaptureDevice;
    manager.audioCommentDeviceDidChange(microphones.front() == microphone ? microphones.back() : microphones.front());
    manager.videoCommentDeviceDidChange(std::nullopt, &view());
    EXPECT_EQ(stream().devices.audioCaptureDevice, microphone);
    EXPECT_EQ(stream().devices.webCamCaptureDevice, cameras.front());
    EXPECT_EQ(stream().sessionsStopped, 0);
    EXPECT_EQ(stream().stopsRequested, 0);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"start"});
    EXPECT_EQ(view().audioCaptureDevicePopUp()->currentText(),
              QString::fromStdString(microphone ? microphone->localizedName : std::string()));
}

// A comment request keeps the main-video choice of the last recording, and a screen there closes
// the record window when Record is pressed, as for a screen recording; a camera keeps it open.
TEST_F(RecordManagerTest, ACommentTakeClosesTheWindowWhenAScreenIsTheMainVideoChoice)
{
    muxed = {videoDevice("phone", "Phone")};
    const struct {
        const char* name;
        MainVideoSource lastMainVideo;
        bool windowOpen;
    } cases[] = {
        {"a screen chosen last", screens.back(), false},
        {"a camera chosen last", muxed.front(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
        manager.mainVideoDeviceDidChange(c.lastMainVideo, &view());
        manager.cancelRecord();
        settle();
        ASSERT_TRUE(manager.start({AssetType::audioComment}, RecordManagerInterface::showRecordWindow));
        stream().report(CaptureAction::prepareEnded);
        settle();
        view().recordButton()->click();
        stream().report(CaptureAction::startRecording);
        settle();
        EXPECT_EQ(windowOpen(), c.windowOpen);
        EXPECT_EQ(stream().devices.screenId, std::nullopt) << "a comment take records no screen";
        manager.stopRecord();
        stream().report(CaptureAction::stopRecording,
                        CapturedAssets{{AssetType::audioComment, {AssetType::audioComment, "/tmp/take/sound.m4a"}}});
        settle();
        ASSERT_FALSE(manager.isRecording());
    }
}

// Cancel during a take of a camera, whose window stays open with its Cancel button: nothing is
// left recording, so the next request is taken.
TEST_F(RecordManagerTest, ACancelDuringATakeLeavesNoTakeBehind)
{
    muxed = {videoDevice("phone", "Phone")};
    Preferences::lastVideoDeviceName().setValue("Phone");
    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    stream().report(CaptureAction::prepareEnded);
    settle();
    view().recordButton()->click();
    stream().report(CaptureAction::startRecording);
    settle();
    ASSERT_TRUE(manager.isRecording());
    view().cancelButton()->click();
    settle();
    EXPECT_EQ(stream().sessionsStopped, 1);
    EXPECT_FALSE(manager.isRecording());
    EXPECT_FALSE(statusVisible);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "cancel"}));
    EXPECT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    EXPECT_EQ(streams.size(), 2u);
}

// Every source gone while the window waits for Record: the choice becomes none, Record is
// disabled, and the request is given up.
TEST_F(RecordManagerTest, AnEmptiedSourceListGivesUpWithNoSource)
{
    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    stream().report(CaptureAction::prepareEnded);
    settle();
    ASSERT_TRUE(manager.canRecord());
    screens.clear();
    manager.screensDidChange();
    EXPECT_EQ(manager.videoCaptureDevice(), std::nullopt);
    EXPECT_FALSE(manager.canRecord());
    EXPECT_EQ(stream().sessionsStopped, 1);
    EXPECT_EQ(delegate.events, std::vector<std::string>{"cancel"});
    EXPECT_EQ(delegate.cancelError, RecordError::captureInputError());
    EXPECT_EQ(manager.recordWindowController(), nullptr);
}

// A screen unplugged during a take, or while a comment request ran, is no source for the next
// new recording: it records the screens still there.
TEST_F(RecordManagerTest, AVanishedScreenIsNoSourceForTheNextRecording)
{
    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    manager.mainVideoDeviceDidChange(screens.back(), &view());
    stream().report(CaptureAction::prepareEnded);
    settle();
    view().recordButton()->click();
    stream().report(CaptureAction::startRecording);
    settle();
    screens.pop_back(); // HDMI-1, the one recorded
    manager.screensDidChange();
    stream().report(CaptureAction::stopRecording, screenFiles());
    settle();

    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    EXPECT_EQ(stream().devices.screenId, 11u);

    // The same after a comment request, which leaves the main-video choice alone.
    screens.push_back({reinterpret_cast<const QScreen*>(3), "DP-2", 13, QSize(800, 600), std::nullopt});
    manager.cancelRecord();
    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    manager.mainVideoDeviceDidChange(screens.back(), &view());
    manager.cancelRecord();
    ASSERT_TRUE(manager.start({AssetType::audioComment}, RecordManagerInterface::showRecordWindow));
    screens.pop_back();
    manager.screensDidChange();
    manager.cancelRecord();
    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    EXPECT_EQ(stream().devices.screenId, 11u);
}

// Choosing the source the stream already records (another part of the same output, say) starts
// no new preparation: the Record button stays enabled, since no second report comes to enable it.
TEST_F(RecordManagerTest, ChoosingTheRecordedSourceAgainKeepsRecordEnabled)
{
    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    stream().report(CaptureAction::prepareEnded);
    settle();
    ASSERT_TRUE(view().recordButton()->isEnabled());
    ScreenRecordSource sameOutput = screens.front();
    sameOutput.screen = reinterpret_cast<const QScreen*>(9);
    manager.mainVideoDeviceDidChange(sameOutput, &view());
    EXPECT_TRUE(manager.canRecord());
    EXPECT_TRUE(view().recordButton()->isEnabled());
    manager.mainVideoDeviceDidChange(screens.back(), &view());
    EXPECT_FALSE(manager.canRecord()) << "another output prepares again";
}

// Without a tray the stop item is a small window of its own, out of the recorded area, named for
// what it does; a tray that comes during the take takes the item over, and one that goes gives
// it back to the window.
TEST_F(RecordManagerTest, WithoutATrayAStopWindowStandsInForTheStopItem)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect desktop = screen->geometry();
    screens = {{screen, "Screen", 11, desktop.size(), std::nullopt}};
    trayAvailable = false;
    // An area at the screen's top-right corner, given from the bottom: the window keeps off it.
    const QRect corner(desktop.width() - 300, desktop.height() - 200, 300, 200);
    ASSERT_TRUE(manager.record(11u, corner, false));
    stream().report(CaptureAction::prepareEnded);
    ASSERT_TRUE(testing::waitFor([&] { return stream().recordingsStarted == 1; }, 3000));
    stream().report(CaptureAction::startRecording);
    settle();

    StopRecordingWindow* window = manager.stopWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(window->stopButton());
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text(QAccessible::Name).contains("Stop")) << button->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect recorded(desktop.right() - 299, desktop.top(), 300, 200);
    EXPECT_FALSE(window->geometry().intersects(recorded)) << "kept out of the take";
    EXPECT_TRUE(desktop.contains(window->geometry()));

    trayAvailable = true;
    EXPECT_TRUE(testing::waitFor([&] { return !window->isVisible(); }, 3000)) << "a tray came";
    EXPECT_TRUE(statusVisible);
    trayAvailable = false;
    EXPECT_TRUE(testing::waitFor([&] { return window->isVisible(); }, 3000)) << "the tray went";

    window->close();
    EXPECT_TRUE(window->isVisible()) << "a take keeps its stop";
    window->stopButton()->click();
    EXPECT_EQ(stream().stopsRequested, 1);
    stream().report(CaptureAction::willStopRecording);
    settle();
    EXPECT_FALSE(window->isVisible());
}

// A request during a take is refused with the recorder's error for callers; the user is told at
// the take's stop, out of the recorded area, in a window that takes no focus and waits for
// nothing. With a tray the window goes after the notice; without one it stays, as the stop.
TEST_F(RecordManagerTest, DuringATakeTheStopWindowSaysWhereTheTakeIsStopped)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect desktop = screen->geometry();
    screens = {{screen, "Screen", 11, desktop.size(), std::nullopt}};
    // The screen's top-right corner, given from the bottom: the window keeps off it.
    const QRect corner(desktop.width() - 300, desktop.height() - 200, 300, 200);
    const QRect recorded(desktop.right() - 299, desktop.top(), 300, 200);
    for (const bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        trayAvailable = tray;
        EXPECT_FALSE(manager.tellTakeUnderWay()) << "no take";
        ASSERT_TRUE(manager.record(11u, corner, false));
        stream().report(CaptureAction::prepareEnded);
        ASSERT_TRUE(testing::waitFor([&] { return stream().recordingsStarted == 1; }, 3000));
        stream().report(CaptureAction::startRecording);
        settle();

        EXPECT_FALSE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
        ASSERT_TRUE(manager.tellTakeUnderWay());
        StopRecordingWindow* window = manager.stopWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
        const QString notice = window->noticeLabel()->text();
        EXPECT_TRUE(window->noticeLabel()->isVisible());
        EXPECT_TRUE(notice.startsWith("A recording is under way.")) << notice.toStdString();
        EXPECT_EQ(notice.contains("tray"), tray) << notice.toStdString();
        EXPECT_FALSE(window->geometry().intersects(recorded)) << "kept out of the take";
        EXPECT_TRUE(desktop.contains(window->geometry()));

        EXPECT_TRUE(testing::waitFor([&] { return !window->noticeLabel()->isVisible(); }, 3000));
        EXPECT_EQ(window->isVisible(), !tray) << "the stop stays where there is no tray";
        EXPECT_FALSE(window->geometry().intersects(recorded));
        window->stopButton()->click();
        EXPECT_EQ(stream().stopsRequested, 1);
        stream().report(CaptureAction::willStopRecording);
        stream().report(CaptureAction::stopRecording, screenFiles());
        settle();
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(manager.tellTakeUnderWay()) << "the take ended";
    }
}

// SIGTERM during a take: the take ends as a stop does, and the quit waits for its hand-over, or
// for the wait at the latest.
TEST_F(RecordManagerTest, AQuitDuringATakeEndsItFirst)
{
    int quits = 0;
    EXPECT_FALSE(manager.endTakeBeforeQuit([&] { ++quits; }, std::chrono::milliseconds(200))) << "no take";
    startPickedScreenTake();
    settle();
    ASSERT_TRUE(manager.endTakeBeforeQuit([&] { ++quits; }, std::chrono::seconds(30)));
    EXPECT_EQ(stream().stopsRequested, 1);
    EXPECT_FALSE(manager.endTakeBeforeQuit([&] { ++quits; }, std::chrono::seconds(30))) << "a second signal quits at once";
    EXPECT_EQ(quits, 0);
    stream().report(CaptureAction::stopRecording, screenFiles());
    settle();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"start", "finish"}));
    EXPECT_EQ(quits, 1);

    startPickedScreenTake();
    settle();
    ASSERT_TRUE(manager.endTakeBeforeQuit([&] { ++quits; }, std::chrono::milliseconds(100)));
    EXPECT_TRUE(testing::waitFor([&] { return quits == 2; }, 3000)) << "a take whose files never finish";
}

} // namespace
} // namespace corvane

namespace corvane {
namespace {

// The desktop's services reach the movie module's stream and lists through the interfaces.
TEST(RecordManagerSystemServices, MakeTheModulesStreamAndDeviceLists)
{
    const RecordManagerServices services = RecordManagerServices::system(nullptr);
    const auto muxed = services.makeDeviceList(CaptureMediaType::muxed());
    ASSERT_NE(muxed, nullptr);
    EXPECT_TRUE(muxed->devices().empty()) << "no phones or tablets are screens here";
    const CaptureDevice microphone{"source", "Microphone", {MediaType::audio}, {}, "source"};
    const auto stream = services.makeStream(CaptureStreamDevices{std::nullopt, 7u, std::nullopt, microphone});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->screenId(), 7u);
    EXPECT_EQ(stream->audioCaptureDevice(), microphone);
    EXPECT_EQ(stream->videoPreviewLayer(AssetType::mainVideo), nullptr) << "no path before the session is prepared";
}

} // namespace
} // namespace corvane
