// The record window on the offscreen platform: which groups show for a request, how its buttons
// follow the recorder, what a pick in a pop-up stores and tells, and how it looks.
#include "Corvane/recording/RecordManager.h"
#include "Corvane/recording/RecordViewController.h"
#include "Corvane/recording/RecordViewControllerDelegate.h"
#include "Corvane/recording/RecordWindow.h"
#include "Corvane/recording/RecordWindowController.h"
#include "Corvane/recording/WFCapturePreviewView.h"
#include "Corvane/services/Preference.h"
#include "RecordManagerFakes.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakePermissionBackend.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RecordWindowStates.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// An audio-only device. The id fills both the first and the last field, so two calls with the same
// arguments build equal values, which the pick test needs when it compares a logged device with a
// newly built one.
CaptureDevice microphone(const std::string& id, const std::string& name)
{
    return CaptureDevice{id, name, {MediaType::audio}, {}, id};
}

// Keeps what the view controller tells its delegate, in order, so a test can check both the values
// and how often they came. An empty optional in the microphone list stands for a pick of "None".
// Video comment changes are dropped, as no test here reads them.
class ChoiceLog : public RecordViewControllerDelegate {
public:
    std::vector<std::optional<MainVideoSource>> mainVideo;
    std::vector<std::optional<CaptureDevice>> microphones;
    // Set by the main video call alone; the microphone call carries no controller.
    RecordViewController* sender = nullptr;

    void mainVideoDeviceDidChange(const std::optional<MainVideoSource>& source, RecordViewController* controller) override
    {
        mainVideo.push_back(source);
        sender = controller;
    }
    void videoCommentDeviceDidChange(const std::optional<CaptureDevice>&, RecordViewController*) override {}
    void audioCommentDeviceDidChange(const std::optional<CaptureDevice>& device) override { microphones.push_back(device); }
};

// A preview that always shows the same frame.
class StillPreview : public CapturePreviewInterface {
public:
    void setObserver(std::function<void()> observer) override { observer_ = std::move(observer); }
    QImage latestImage() const override
    {
        // One flat colour, so scaling the frame leaves the colour at the centre of the view
        // unchanged and a golden image stays repeatable.
        QImage frame(64, 36, QImage::Format_RGBA8888_Premultiplied);
        frame.fill(QColor(40, 120, 200));
        return frame;
    }
    // Public so a test can call it from another thread, as a capture would, and can see whether
    // the view has emptied it.
    std::function<void()> observer_;
};

TEST(RecordWindow, ShowsTheGroupsOfTheRequestedAssetTypes)
{
    RecordWindowController controller;
    RecordViewController& view = *controller.contentViewController();
    // The comments column is the group around the audio and video ones, so it is expected wherever
    // either of them is: an audio comment alone gives comments and audio true, video false.
    const struct {
        const char* name;
        std::vector<AssetType> assets;
        bool main, comments, audio, video;
    } cases[] = {
        {"everything", {AssetType::mainVideo, AssetType::audioComment, AssetType::videoComment}, true, true, true, true},
        {"an audio comment", {AssetType::audioComment}, false, true, true, false},
        {"a video comment", {AssetType::audioComment, AssetType::videoComment}, false, true, true, true},
        {"a screen alone", {AssetType::mainVideo}, true, false, false, false},
    };
    // All rows share one controller, so a row must also hide what the row before it showed. The
    // last row, a screen alone, has to take away the three comment groups of the third.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.assetsType = c.assets;
        view.updateControls();
        // The window is never shown in this test, so isVisible() would be false for every group.
        // isHidden() tells the group's own state whatever its parents do.
        EXPECT_EQ(!view.mainVideoCaptureStackview()->isHidden(), c.main);
        EXPECT_EQ(!view.audioVideoCommentCaptureStackview()->isHidden(), c.comments);
        EXPECT_EQ(!view.audioCommentCaptureStackView()->isHidden(), c.audio);
        EXPECT_EQ(!view.videoCommentCaptureStackView()->isHidden(), c.video);
    }
    EXPECT_TRUE(controller.window()->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(controller.window()->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(controller.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// Runs the real manager on fake services and changes only the manager's state; the view is never
// updated by hand, so the test covers the path from the manager to the buttons.
TEST(RecordWindow, ButtonsFollowTheRecorder)
{
    auto backend = std::make_shared<testing::FakePermissionBackend>();
    for (auto permission : {PermissionManager::Permission::screenCapture, PermissionManager::Permission::audioCapture})
        backend->grant(permission);
    std::shared_ptr<testing::FakeCaptureStream> stream;
    RecordManagerServices services;
    services.permissionManager = std::make_shared<PermissionManager>(backend, [](const auto&, QWidget*) {});
    // The assignment both keeps the stream in the local variable and returns it. The lambda holds
    // that variable by reference, so it has to be declared before the manager and thus outlive it.
    services.makeStream = [&](const CaptureStreamDevices& devices) {
        return stream = std::make_shared<testing::FakeCaptureStream>(devices);
    };
    services.screens = [] {
        // The pointer is a made-up address with no QScreen behind it. It may be copied and
        // compared, but dereferencing it would crash.
        return std::vector<ScreenRecordSource>{{reinterpret_cast<const QScreen*>(1), "DP-1", 11, QSize(800, 600), std::nullopt}};
    };
    bool statusVisible = false;
    services.statusItemFactory = [&] { return std::make_unique<testing::FakeStatusArea>(statusVisible); };
    RecordManager manager(services);
    // An assertion that ends the test, since the lines below use the window controller that a
    // successful start leaves behind.
    ASSERT_TRUE(manager.start({AssetType::mainVideo}, RecordManagerInterface::showRecordWindow));
    RecordViewController& view = *manager.recordWindowController()->contentViewController();

    // Record is shown exactly when not recording and Stop exactly when recording, while enabling
    // follows canRecord alone. That is why Record is expected to be enabled though hidden in the
    // last row.
    const struct {
        const char* name;
        bool canRecord, isRecording;
        bool recordShown, recordEnabled, stopShown;
    } states[] = {
        {"preparing", false, false, true, false, false},
        {"ready", true, false, true, true, false},
        {"recording", true, true, false, true, true},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        manager.setCanRecord(state.canRecord);
        manager.setIsRecording(state.isRecording);
        // Checked straight after the setters with no event loop run between, so the buttons must
        // change within the setter calls. isVisible() is true only if all parents are shown too,
        // so it also proves that the start opened the window.
        EXPECT_EQ(view.recordButton()->isVisible(), state.recordShown);
        EXPECT_EQ(view.recordButton()->isEnabled(), state.recordEnabled);
        EXPECT_EQ(view.stopButton()->isVisible(), state.stopShown);
        EXPECT_TRUE(view.cancelButton()->isVisible());
        // The request was for a screen alone, so the microphone box stays out of sight in each
        // state.
        EXPECT_FALSE(view.audioCaptureDevicePopUp()->isVisible());
    }
}

// As in every dialog of the desktop: Return presses the focused button, else the default one
// (Record); Escape presses Cancel; a hidden or disabled button is not pressed.
TEST(RecordWindow, ReturnAndEscapeAnswerAsInADialog)
{
    RecordWindowController controller;
    testing::showRecordWindowState(controller, reinterpret_cast<const QScreen*>(1), QSize(800, 600), nullptr);
    RecordViewController& view = *controller.contentViewController();
    QWidget* videoBox = view.videoCaptureDevicesPopUp();
    // A null pressed button means that the key must click none of the three.
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focus;
        bool recordShown, recordEnabled;
        QPushButton* pressed;
    } cases[] = {
        {"Return on the Video box", Qt::Key_Return, {}, videoBox, true, true, view.recordButton()},
        {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, videoBox, true, true, view.recordButton()},
        {"Return on Cancel", Qt::Key_Return, {}, view.cancelButton(), true, true, view.cancelButton()},
        {"Escape", Qt::Key_Escape, {}, videoBox, true, true, view.cancelButton()},
        {"Return while preparing", Qt::Key_Return, {}, videoBox, true, false, nullptr},
        {"Return while recording", Qt::Key_Return, {}, videoBox, false, true, nullptr},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, videoBox, true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The button states are set by hand here, without a recorder. "Return while recording"
        // hides Record but leaves it enabled, so being hidden must be enough to stop the key;
        // "Return while preparing" covers the opposite case.
        view.recordButton()->setVisible(c.recordShown);
        view.recordButton()->setEnabled(c.recordEnabled);
        c.focus->setFocus();
        ASSERT_EQ(view.focusWidget(), c.focus);
        // A list rather than a flag, so a second click or a click on the wrong button fails the
        // row as well.
        std::vector<QPushButton*> pressed;
        std::vector<QMetaObject::Connection> watches;
        for (QPushButton* button : {view.recordButton(), view.cancelButton(), view.stopButton()})
            watches.push_back(QObject::connect(button, &QPushButton::clicked, [&, button] { pressed.push_back(button); }));
        // Sent to the focused widget; what it leaves goes to its parents, as typed keys do.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(c.focus, &press);
        // The handlers refer to this row's list, which ends with the loop body. Left connected,
        // they would write to a dead list on a click in the next row.
        for (const auto& watch : watches) QObject::disconnect(watch);
        EXPECT_EQ(pressed, c.pressed ? std::vector{c.pressed} : std::vector<QPushButton*>{});
    }
}

TEST(RecordWindow, APickIsStoredAndTold)
{
    // Picking "None" below must empty this name, so the later check for "Headset" can only pass if
    // the second pick stored it anew.
    Preferences::lastAudioCommentDeviceName().setValue("Headset");
    RecordWindowController controller;
    RecordViewController& view = *controller.contentViewController();
    ChoiceLog log;
    view.delegate = &log;
    view.assetsType = {AssetType::mainVideo, AssetType::audioComment};
    const ScreenRecordSource screen{reinterpret_cast<const QScreen*>(1), "DP-1", 11, QSize(800, 600), std::nullopt};
    view.videoCaptureDevices = std::vector<MainVideoSource>{screen};
    view.reloadVideoCaptureDevicesPopUp();
    // With "None" put first, the box holds None at 0, Built-in at 1 and Headset at 2; the picks
    // below use these indexes.
    view.audioCaptureDevices = std::vector<CaptureDevice>{microphone("a", "Built-in"), microphone("b", "Headset")};
    view.reloadAudioCaptureDevicePopUp();
    EXPECT_TRUE(view.audioCaptureDevicePopUp()->isEnabled());
    EXPECT_EQ(view.audioCaptureDevicePopUp()->itemText(0), "None");

    QComboBox& microphones = *view.audioCaptureDevicePopUp();
    microphones.setCurrentIndex(0);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it itself once the index is in place.
    emit microphones.activated(0);
    EXPECT_EQ(Preferences::lastAudioCommentDeviceName().value(), "");
    // Comparing the whole list also shows that the reload above, made with the delegate already
    // set, reported no microphone.
    EXPECT_EQ(log.microphones, std::vector<std::optional<CaptureDevice>>{std::nullopt});

    microphones.setCurrentIndex(2);
    emit microphones.activated(2);
    EXPECT_EQ(Preferences::lastAudioCommentDeviceName().value(), "Headset");
    EXPECT_EQ(log.microphones.back(), microphone("b", "Headset"));

    // The screen sits at index 0: this box has no "None" entry ahead of it.
    view.videoCaptureDevicesPopUp()->setCurrentIndex(0);
    emit view.videoCaptureDevicesPopUp()->activated(0);
    EXPECT_EQ(Preferences::lastVideoDeviceName().value(), "DP-1");
    ASSERT_EQ(log.mainVideo.size(), 1u);
    EXPECT_EQ(log.mainVideo.front(), MainVideoSource(screen));
    EXPECT_EQ(log.sender, &view);

    // A reload keeps the selection by its title; an emptied list leaves "None" alone, disabled.
    view.audioCaptureDevices = std::vector<CaptureDevice>{microphone("b", "Headset"), microphone("c", "USB")};
    // The stored name is still "Headset" and the new list contains it, yet "None" is expected: a
    // reload goes by the selected device, not by the preference.
    view.audioCommentSelectedCaptureDevice.reset();
    view.reloadAudioCaptureDevicePopUp();
    EXPECT_EQ(microphones.currentText(), "None") << "no selected device: None";
    // Headset has moved from index 2 to 1 in the new list, so keeping the old index would select
    // USB.
    view.audioCommentSelectedCaptureDevice = microphone("b", "Headset");
    view.reloadAudioCaptureDevicePopUp();
    EXPECT_EQ(microphones.currentText(), "Headset");
    view.audioCaptureDevices = std::vector<CaptureDevice>{};
    view.reloadAudioCaptureDevicePopUp();
    EXPECT_EQ(microphones.count(), 1);
    EXPECT_FALSE(microphones.isEnabled());
}

TEST(RecordWindow, APreviewShowsItsFramesAndItsAbsence)
{
    RecordWindowController controller;
    RecordViewController& view = *controller.contentViewController();
    controller.window()->show();
    EXPECT_FALSE(view.mainVideoPreviewView()->isVisible());
    EXPECT_TRUE(view.mainVideoPreviewUnavailableImageView()->isVisible());
    auto preview = std::make_shared<StillPreview>();
    view.setMainVideoPreviewLayer(preview);
    EXPECT_TRUE(view.mainVideoPreviewView()->isVisible());
    EXPECT_FALSE(view.mainVideoPreviewUnavailableImageView()->isVisible());
    // Calling an empty std::function throws, and an exception leaving the thread below would end
    // the whole test program.
    ASSERT_TRUE(preview->observer_);
    // Frames arrive on the capture thread; the repaint happens on the main thread.
    std::thread([observer = preview->observer_] { observer(); }).join();
    // The thread has been joined, so the frame is already announced; running the event loop lets
    // the main thread do the repaint it asked for.
    testing::runEvents(20);
    const QImage shown = view.mainVideoPreviewView()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(40, 120, 200));
    // The test still holds the preview, so it can look at the observer after the view has let go
    // of it.
    view.setMainVideoPreviewLayer(nullptr);
    EXPECT_FALSE(preview->observer_) << "the old picture no longer calls the view";
    EXPECT_TRUE(view.mainVideoPreviewUnavailableImageView()->isVisible());
}

TEST(RecordWindow, LooksAsReviewedWhilePreparingAndReady)
{
    // The pick test leaves "Headset" stored; clearing it keeps the pictures independent of which
    // tests ran before in the same process.
    Preferences::lastAudioCommentDeviceName().setValue({});
    // A new controller for each state, so nothing from the preparing window can show up in the
    // ready picture.
    for (const bool ready : {false, true}) {
        RecordWindowController controller;
        testing::showRecordWindowState(controller, reinterpret_cast<const QScreen*>(1), QSize(800, 600),
                                       ready ? std::make_shared<StillPreview>() : nullptr);
        testing::runEvents(20);
        EXPECT_TRUE(matchesGolden(controller.window()->grab().toImage(), ready ? "record-window-ready" : "record-window-preparing"));
    }
}

} // namespace
} // namespace corvane
