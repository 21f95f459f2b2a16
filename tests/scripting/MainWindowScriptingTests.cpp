/*
 * Runs scripting commands against a real main window controller and looks at what the window then
 * shows. Commands reach the window through MainWindowScripting, which wraps the controller, either
 * called directly or handed over by a function that returns its address. The tests cover the
 * sidebar state carried over to a later window, a document placed in the editor, and a Select that
 * is held back while the shown document cannot be saved. The wrapper is declared after its
 * controller throughout, so it is destroyed first.
 */
#include "Corvane/app/MainWindowScripting.h"

#include "Corvane/app/MainWindowController.h"
#include "Corvane/app/SplitViewItem.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/scripting/ApplicationScripting.h"
#include "Corvane/scripting/CRVDocument.h"
#include "Corvane/services/Preference.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PresentedErrors.h"
#include "tests/scripting/ScriptingFixtures.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <expected>
#include <filesystem>
#include <fstream>
#include <optional>

namespace corvane {
namespace {

TEST(MainWindowScriptingTest, HidingTheSidebarCollapsesTheListAndKeepsItCollapsedForTheNextWindow)
{
    // The preference outlives a single window, so it is set to open first; a value left from
    // elsewhere could otherwise start the list collapsed.
    Preferences::documentsListPaneIsOpen().setValue(true);
    {
        // The inner block destroys this window before the next is built, so the collapsed state
        // cannot come from a controller that is still alive.
        MainWindowController controller;
        ASSERT_FALSE(controller.documentsSplitViewItem()->isCollapsed());
        MainWindowScripting window(controller);
        ScriptingServices services;
        // The function hands out the address of a local, which is sound because services is
        // declared later and goes away before window does.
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
    // The controller is dereferenced on the next line, so a missing one has to end the test here.
    ASSERT_TRUE(controller.mainViewController());
    // Pointers are compared: the editor must hold this very document, not one with equal content.
    EXPECT_EQ(controller.mainViewController()->document(), document);
}

// A shown document that cannot be written (a plain file stands where its package goes) is not
// left by a script's Select of another snapshot: the script hears why, no box waits for a person,
// and the editor stays on the document, which still has its changes. Once the place is free, the
// next Select writes it and goes through. The same whether the Select answers at once or after
// the documents were written in the background.
class MainWindowScriptingSelectTest : public ::testing::TestWithParam<bool> {};

TEST_P(MainWindowScriptingSelectTest, ASelectThatCannotSaveTheShownDocumentFailsWithoutABox)
{
    const bool later = GetParam();
    testing::PresentedErrors presented;
    testing::TemporaryDocuments documents;
    MainWindowController controller;
    MainWindowScripting window(controller);
    ASSERT_TRUE(controller.mainViewController());
    const MainViewController& editor = *controller.mainViewController();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const std::filesystem::path package = std::filesystem::path(folder.path().toStdString()) / "Stuck.corvaneSnapshot";
    // The stream is a temporary and closes at the end of this statement, so the blocking file is
    // on disk before any save is tried.
    std::ofstream(package) << "not a package";
    auto stuck = std::make_shared<CorvaneDocument>();
    // Returning no image keeps the save from depending on a drawn thumbnail.
    stuck->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    (void)stuck->setContent(QStringLiteral("let stuck = true"));
    stuck->setDocumentUrl(package);
    ASSERT_TRUE(window.showDocument(stuck));
    // Without pending changes there would be nothing to write on leaving, and the blocked path
    // would not matter.
    ASSERT_TRUE(stuck->hasUnsavedChanges());

    CRVDocument next;
    (void)next.realDocument()->setContent(QStringLiteral("let next = true"));
    // Hides the two forms of Select behind one result type, so the same checks run for both.
    const auto select = [&]() -> std::expected<void, AppleScriptError> {
        if (!later) return next.select(documents.manager, &window);
        std::optional<std::expected<void, AppleScriptError>> answer;
        next.selectLater(documents.manager, [&window]() -> ScriptedMainWindow* { return &window; },
                         [&answer](std::expected<void, AppleScriptError> done) { answer = std::move(done); });
        // The wait lasts at most 20000 ms. Running out of time becomes an error result, so the
        // empty optional is never dereferenced.
        if (!testing::waitFor([&] { return answer.has_value(); }, 20000))
            return std::unexpected(AppleScriptError{AppleScriptError::Error::unableToProcess, "no answer"});
        return *answer;
    };
    // The second round shows that a failed Select leaves everything as it was: the same error
    // comes again, and the changes are still waiting.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // A new capture for each attempt means that the failure has to be logged both times.
        testing::CapturedLog log(wren::LogLevel::error);
        const auto selected = select();
        ASSERT_FALSE(selected);
        EXPECT_EQ(selected.error().number(), 5) << selected.error().text();
        EXPECT_TRUE(selected.error().text().starts_with(
            "The document shown before could not be saved, so it stays shown. "))
            << selected.error().text();
        EXPECT_TRUE(log.containsError("showDocument(_:savePrevious:)"));
        EXPECT_EQ(editor.document(), stuck);
        EXPECT_TRUE(stuck->hasUnsavedChanges());
        // The file in the way must survive; a save that replaced it would destroy something that
        // is not a package.
        EXPECT_TRUE(std::filesystem::is_regular_file(package));
        EXPECT_TRUE(presented.empty());
    }

    // With the path free, the same Select writes the shown document as a directory and then moves
    // on to the next one.
    ASSERT_TRUE(std::filesystem::remove(package));
    ASSERT_TRUE(select());
    EXPECT_EQ(editor.document(), next.realDocument());
    EXPECT_FALSE(stuck->hasUnsavedChanges());
    EXPECT_TRUE(std::filesystem::is_directory(package));
    EXPECT_TRUE(presented.empty());
}

// The prefix is empty, and the parameter names the runs: false becomes Now and true becomes Later.
INSTANTIATE_TEST_SUITE_P(, MainWindowScriptingSelectTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& selected) { return selected.param ? "Later" : "Now"; });

} // namespace
} // namespace corvane
