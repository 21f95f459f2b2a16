/*
 * Gives scripts access to the main window through a controller it does not own. The guarded
 * pointer turns null once the controller is destroyed, and each request checks it before reaching
 * for a pane or the editor.
 */
#pragma once

#include "Corvane/scripting/ScriptingServices.h"

#include <QPointer>

namespace corvane {

class MainWindowController;

// The main window as script commands reach it.
class MainWindowScripting final : public ScriptedMainWindow {
public:
    explicit MainWindowScripting(MainWindowController& controller) : controller_(&controller) {}

    void collapseDocumentsList() override;
    std::expected<void, ShowDocumentError> showDocument(const std::shared_ptr<CorvaneDocument>& document) override;
    void showDocumentLater(const std::shared_ptr<CorvaneDocument>& document, ShowDocumentCompletion shown) override;

private:
    QPointer<MainWindowController> controller_;
};

} // namespace corvane
