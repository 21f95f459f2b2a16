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
    bool showDocument(const std::shared_ptr<CorvaneDocument>& document) override;
    void showDocumentLater(const std::shared_ptr<CorvaneDocument>& document, std::function<void(bool)> shown) override;

private:
    QPointer<MainWindowController> controller_;
};

} // namespace corvane
