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

bool MainWindowScripting::showDocument(const std::shared_ptr<CorvaneDocument>& document)
{
    MainViewController* editor = controller_ ? controller_->mainViewController() : nullptr;
    if (!editor) return false;
    // The editor logs why the shown document could not be left; the script hears the failure.
    return editor->showDocumentForScript(document).has_value();
}

void MainWindowScripting::showDocumentLater(const std::shared_ptr<CorvaneDocument>& document,
                                            std::function<void(bool)> shown)
{
    MainViewController* editor = controller_ ? controller_->mainViewController() : nullptr;
    if (!editor) return shown(false);
    editor->showDocumentForScriptLater(document, [shown = std::move(shown)](auto done) { shown(done.has_value()); });
}

} // namespace corvane
