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
    editor->showDocument(document, true);
    return true;
}

} // namespace corvane
