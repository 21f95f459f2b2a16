#include "Corvane/app/AppDelegate.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/main-view/MainViewController.h"
#include "commons/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <csignal>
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

    controller->window()->close();
    EXPECT_FALSE(controller->window()->isVisible());
    delegate.showMainWindowAction();
    EXPECT_EQ(delegate.mainWindowController(), controller);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_TRUE(delegate.validateMenuItem(nullptr));
}

TEST(AppDelegateTests, QuittingIsNeverRefusedAndOutlivesTheLastWindow)
{
    const AppDelegate delegate;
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
            const QDeadlineTimer deadline(5000);
            while (posted.size() == before && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            EXPECT_EQ(posted.size(), before + 1) << "signal " << signal;
        }
    }
    center.removeObserver(token);
}

} // namespace
} // namespace corvane
