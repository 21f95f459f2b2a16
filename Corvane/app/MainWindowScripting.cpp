/*
 * Carries a script's requests to the main window's controller and its editor, and turns the
 * editor's outcome into the error type scripts receive. Both ways of showing a document look the
 * editor up afresh at each call and report noEditor when there is none. One answers by its return
 * value, the other through a completion.
 */
#include "Corvane/app/MainWindowScripting.h"

#include "Corvane/app/MainWindowController.h"
#include "Corvane/app/SplitViewItem.h"
#include "Corvane/main-view/MainViewController.h"

namespace corvane {

void MainWindowScripting::collapseDocumentsList()
{
    if (!controller_) return;
    if (SplitViewItem* documents = controller_->documentsSplitViewItem()) documents->setCollapsed(true);
}

std::expected<void, ShowDocumentError>
MainWindowScripting::showDocument(const std::shared_ptr<CorvaneDocument>& document)
{
    MainViewController* editor = controller_ ? controller_->mainViewController() : nullptr;
    if (!editor) return std::unexpected(ShowDocumentError{ShowDocumentError::Code::noEditor, std::nullopt});
    // The editor logs why the shown document could not be left; the script hears why too.
    if (auto shown = editor->showDocumentForScript(document); !shown)
        return std::unexpected(ShowDocumentError{ShowDocumentError::Code::shownNotSaved, shown.error()});
    return {};
}

void MainWindowScripting::showDocumentLater(const std::shared_ptr<CorvaneDocument>& document,
                                            ShowDocumentCompletion shown)
{
    MainViewController* editor = controller_ ? controller_->mainViewController() : nullptr;
    // Here the completion runs before this method returns, so the caller must be ready for its
    // answer during the call itself.
    if (!editor) return shown(std::unexpected(ShowDocumentError{ShowDocumentError::Code::noEditor, std::nullopt}));
    editor->showDocumentForScriptLater(
        document, [shown = std::move(shown)](std::expected<void, ScriptShowError> done) {
            if (done) return shown({});
            // Only anotherChosen keeps its own code; every other failure is reported as
            // shownNotSaved. The saving error travels along in both cases.
            const bool another = done.error().code == ScriptShowError::Code::anotherChosen;
            shown(std::unexpected(ShowDocumentError{
                another ? ShowDocumentError::Code::anotherChosen : ShowDocumentError::Code::shownNotSaved,
                done.error().saving}));
        });
}

} // namespace corvane
