#include "Corvane/export/ExportManager.h"
#include "Corvane/export/WFExportButton.h"
#include "commons/notifications/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace corvane {
namespace {

void postExportNotification(std::string_view name)
{
    wren::NotificationCenter::defaultCenter().post(std::string(name));
}

// The button follows the running exports from any posting thread, and a button that has gone hears
// nothing more.
TEST(WFExportButtonTest, FollowsTheExportNotificationsWhileItLives)
{
    auto button = std::make_unique<WFExportButton>();
    EXPECT_FALSE(button->animate);
    postExportNotification(NotificationName::exportOperationsDidStart);
    EXPECT_TRUE(button->animate);
    std::thread([] { postExportNotification(NotificationName::exportOperationsDidEnd); }).join();
    EXPECT_FALSE(button->animate);

    button.reset();
    postExportNotification(NotificationName::exportOperationsDidStart); // must reach no dead button
}

} // namespace
} // namespace corvane
