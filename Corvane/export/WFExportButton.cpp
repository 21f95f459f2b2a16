#include "Corvane/export/WFExportButton.h"

#include "Corvane/export/ExportManager.h"

namespace corvane {

WFExportButton::WFExportButton(QWidget* parent) : WFButton(parent)
{
    observeExportOperations();
}

void WFExportButton::observeExportOperations()
{
    // The observer is a member: the blocks never run once the button has gone.
    notificationsObserver.observe(std::string(NotificationName::exportOperationsDidStart),
                                  [this](const wren::Notification&) { animate = true; });
    notificationsObserver.observe(std::string(NotificationName::exportOperationsDidEnd),
                                  [this](const wren::Notification&) { animate = false; });
}

} // namespace corvane
