/*
 * Checks what the application's own script commands answer, and what hiding the sidebar does to
 * the stored preference and to the window. The fixture hands the command its window and its
 * preference through ScriptingServices, and each test then looks at the same two objects to see
 * what was changed.
 */
#include "Corvane/scripting/ApplicationScripting.h"

#include "tests/scripting/ScriptingFixtures.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Error = AppleScriptError::Error;

class ApplicationScriptingTest : public ::testing::Test {
protected:
    // The callback keeps the window's pointer and the services keep the address of `entry`, so
    // both must outlive the ApplicationScripting built from them. A null window stands for an
    // application without a main window.
    ScriptingServices services(ScriptedMainWindow* window)
    {
        ScriptingServices services;
        services.mainWindow = [window] { return window; };
        services.documentsListPaneIsOpen = &entry;
        return services;
    }

    Preference<bool> entry{"ScriptingTestDocumentsListPaneIsOpen", false};
    // Starting from true makes a stored "closed" visible as a change to false.
    void SetUp() override { entry.setValue(true); }
};

TEST_F(ApplicationScriptingTest, OpenAndPrintAreNotPermitted)
{
    ApplicationScripting application(services(nullptr));
    for (const auto& result : {application.open(), application.print()}) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().number(), 6);
        EXPECT_EQ(result.error().text(), "Operation not permitted");
    }
}

TEST_F(ApplicationScriptingTest, HidingTheSidebarWithoutAMainWindowChangesNothing)
{
    ApplicationScripting(services(nullptr)).hideSidebar();
    EXPECT_TRUE(entry.value());
}

TEST_F(ApplicationScriptingTest, HidingTheSidebarStoresThePaneClosedAndCollapsesIt)
{
    testing::FakeMainWindow window;
    ApplicationScripting(services(&window)).hideSidebar();
    EXPECT_FALSE(entry.value());
    EXPECT_EQ(window.collapses, 1);
}

TEST_F(ApplicationScriptingTest, AReadOnlyEntryIsLoggedAndThePaneCollapsedAllTheSame)
{
    entry.readOnly = true;
    testing::CapturedLog log(wren::LogLevel::all);
    testing::FakeMainWindow window;
    ApplicationScripting(services(&window)).hideSidebar();
    EXPECT_TRUE(entry.value());
    EXPECT_EQ(window.collapses, 1);
    EXPECT_EQ(log.infos(), std::vector<std::string>{"ScriptingTestDocumentsListPaneIsOpen is marked readOnly"});
}

} // namespace
} // namespace corvane
