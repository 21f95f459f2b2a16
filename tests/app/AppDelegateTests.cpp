/*
 * Drives AppDelegate inside the test process: making, closing and reshowing the main window,
 * answering whether the application may quit, and turning a raised SIGTERM or SIGINT into an
 * orderly end. The signal surfaces as ForceApplicationQuit on the default notification centre; the
 * delegate then asks windows to close, gives QuitHolds a limited time and leaves the event loop
 * with code 0. The centre and QuitHolds::shared() outlast a single delegate, so the tests take
 * back their observers and holds.
 */
#include "Corvane/app/AppDelegate.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/services/QuitHolds.h"
#include "commons/notifications/NotificationCenter.h"
#include "tests/support/SanitizerScaled.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <vector>

namespace corvane {
namespace {

TEST(AppDelegateTests, MainWindowIsMadeOnceAndComesBackAfterClosing)
{
    AppDelegate delegate;
    delegate.showMainWindowAction();
    EXPECT_EQ(delegate.mainWindowController(), nullptr) << "the menu action makes no window";

    delegate.showMainWindow();
    MainWindowController* controller = delegate.mainWindowController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->window()->isVisible());

    // Closing hides the window but keeps its controller, so the pointer taken above stays valid
    // and the menu action brings the same window back.
    controller->window()->close();
    EXPECT_FALSE(controller->window()->isVisible());
    delegate.showMainWindowAction();
    EXPECT_EQ(delegate.mainWindowController(), controller);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_TRUE(delegate.validateMenuItem(nullptr));
}

TEST(AppDelegateTests, QuittingWithoutAWindowIsNeverRefusedAndOutlivesTheLastWindow)
{
    AppDelegate delegate;
    EXPECT_TRUE(delegate.applicationShouldTerminate());
    EXPECT_FALSE(delegate.applicationShouldTerminateAfterLastWindowClosed());
}

TEST(AppDelegateTests, TerminationSignalPostsForceApplicationQuit)
{
    std::vector<std::string> posted;
    auto& center = wren::NotificationCenter::defaultCenter();
    const auto token = center.observe("ForceApplicationQuit", [&](const wren::Notification& notification) {
        posted.push_back(notification.name);
        EXPECT_FALSE(notification.userInfo.has_value());
    });
    {
        AppDelegate delegate;
        delegate.installQuitHandler();
        for (const int signal : {SIGTERM, SIGINT}) {
            const auto before = posted.size();
            std::raise(signal);
            // The post may need the event loop to come through, so events are processed in waits
            // of up to 50 ms for at most 5 s. The exact count then catches a missing post as well
            // as a double one.
            const QDeadlineTimer deadline(5000);
            while (posted.size() == before && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            EXPECT_EQ(posted.size(), before + 1) << "signal " << signal;
        }
    }
    center.removeObserver(token);
}

// A sheet whose closing cancels its work and keeps it up until the work has ended, as an export's.
class CancellingSheet : public QDialog {
public:
    // QDialog's close event calls reject() and is ignored if the dialog is still visible
    // afterwards. Leaving out QDialog::reject() therefore refuses the close and counts the
    // request.
    void reject() override { ++cancels; }
    int cancels = 0;
};

// One SIGTERM ends the event loop in every state: over a window that refuses to close, once work
// that holds the quit lets go or its limit has passed, and at once on a second signal.
TEST(AppDelegateTests, OneSignalEndsTheEventLoopInEveryState)
{
    using namespace std::chrono_literals;
    enum class Hold { none, releasedAfter300ms, neverReleased, neverReleasedSecondSignalAt100ms };
    const struct {
        const char* name;
        Hold hold;
        std::chrono::milliseconds earliest, latest;
    } cases[] = {
        {"a sheet that refuses to close", Hold::none, 0ms, 500ms},
        {"work that lets go", Hold::releasedAfter300ms, 300ms, 800ms},
        {"work that never lets go", Hold::neverReleased, AppDelegate::quitHoldLimit,
         AppDelegate::quitHoldLimit + 500ms},
        {"a second signal", Hold::neverReleasedSecondSignalAt100ms, 100ms, 600ms},
    };
    auto& center = wren::NotificationCenter::defaultCenter();
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::shared_ptr<void> held;
        const auto token = center.observe("ForceApplicationQuit", [&](const wren::Notification&) {
            // The hold is taken while the notification is delivered, so the delegate has to look
            // for holds after posting it. `!held` keeps a second signal from taking another.
            if (testCase.hold != Hold::none && !held) held = QuitHolds::shared().hold();
        });
        CancellingSheet sheet;
        sheet.show();
        AppDelegate delegate;
        delegate.installQuitHandler();
        // Raised from a timer so that exec() is already running: a call to exit() before that
        // would have no effect.
        QTimer::singleShot(0, [] { std::raise(SIGTERM); });
        if (testCase.hold == Hold::releasedAfter300ms) QTimer::singleShot(300, [&] { held.reset(); });
        if (testCase.hold == Hold::neverReleasedSecondSignalAt100ms) QTimer::singleShot(100, [] { std::raise(SIGTERM); });
        QTimer guard; // the test's own end
        guard.setSingleShot(true);
        // Code 1 fails the expectation on exec() instead of letting the test hang when the signal
        // does not end the loop.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(10000);

        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(QCoreApplication::exec(), 0);
        const auto took = std::chrono::milliseconds(clock.elapsed());
        EXPECT_GE(took, testCase.earliest);
        EXPECT_LE(took, testing::sanitizerScaled(testCase.latest));
        EXPECT_EQ(sheet.cancels, 1) << "the sheet was asked to close once";
        // The cases that never let go still own their hold here; left in the shared QuitHolds, it
        // would delay the next case's quit.
        held.reset();
        center.removeObserver(token);
    }
}

} // namespace
} // namespace corvane
