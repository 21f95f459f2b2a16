#include "Corvane/export/ExportManager.h"
#include "Corvane/export/WFExportButton.h"
#include "commons/notifications/NotificationCenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <string>
#include <thread>

namespace corvane {
namespace {

void postExportNotification(std::string_view name)
{
    wren::NotificationCenter::defaultCenter().post(std::string(name));
}

// The button follows the running exports from any posting thread.
TEST(WFExportButtonTest, FollowsTheExportNotificationsWhileItLives)
{
    auto button = std::make_unique<WFExportButton>();
    EXPECT_FALSE(button->animate);
    postExportNotification(NotificationName::exportOperationsDidStart);
    EXPECT_TRUE(button->animate);
    std::thread([] { postExportNotification(NotificationName::exportOperationsDidEnd); }).join();
    EXPECT_FALSE(button->animate);
}

// The button's registrations go with it: a notice posted after it has gone writes nothing where
// it lay. It is made in storage of the test's own, which holds a mark once the button is gone.
TEST(WFExportButtonTest, AGoneButtonHearsNothingMore)
{
    alignas(WFExportButton) std::array<unsigned char, sizeof(WFExportButton)> storage{};
    auto* button = new (storage.data()) WFExportButton;
    postExportNotification(NotificationName::exportOperationsDidStart);
    ASSERT_TRUE(button->animate);
    button->~WFExportButton();
    constexpr unsigned char mark = 0x5a;
    storage.fill(mark);
    postExportNotification(NotificationName::exportOperationsDidStart);
    postExportNotification(NotificationName::exportOperationsDidEnd);
    EXPECT_TRUE(std::ranges::all_of(storage, [](unsigned char byte) { return byte == mark; }));
}

} // namespace
} // namespace corvane
