#include "Corvane/app/MainWindowScripting.h"

#include "Corvane/app/MainWindowController.h"
#include "Corvane/app/SplitViewItem.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/scripting/ApplicationScripting.h"
#include "Corvane/services/Preference.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(MainWindowScriptingTest, HidingTheSidebarCollapsesTheListAndKeepsItCollapsedForTheNextWindow)
{
    Preferences::documentsListPaneIsOpen().setValue(true);
    {
        MainWindowController controller;
        ASSERT_FALSE(controller.documentsSplitViewItem()->isCollapsed());
        MainWindowScripting window(controller);
        ScriptingServices services;
        services.mainWindow = [&window] { return &window; };
        services.documentsListPaneIsOpen = &Preferences::documentsListPaneIsOpen();
        ApplicationScripting(services).hideSidebar();
        EXPECT_TRUE(controller.documentsSplitViewItem()->isCollapsed());
        EXPECT_FALSE(Preferences::documentsListPaneIsOpen().value());
    }
    MainWindowController next;
    EXPECT_TRUE(next.documentsSplitViewItem()->isCollapsed());
}

TEST(MainWindowScriptingTest, ADocumentIsShownInTheEditor)
{
    MainWindowController controller;
    MainWindowScripting window(controller);
    auto document = std::make_shared<CorvaneDocument>();
    (void)document->setContent(QStringLiteral("let shown = true"));
    ASSERT_TRUE(window.showDocument(document));
    ASSERT_TRUE(controller.mainViewController());
    EXPECT_EQ(controller.mainViewController()->document(), document);
}

} // namespace
} // namespace corvane
