#pragma once

#include "Corvane/controls/WFButton.h"
#include "Corvane/services/NotificationsObserver.h"

#include <atomic>

namespace corvane {

// The export control: a plain button that also knows whether exports are running, from the
// "ExportOperationsDidStart" and "ExportOperationsDidEnd" notifications. It draws nothing from that
// and looks and behaves like its base.
class WFExportButton : public WFButton {
    Q_OBJECT

public:
    explicit WFExportButton(QWidget* parent = nullptr);

    // Set from the posting thread of the notifications.
    std::atomic<bool> animate = false;

private:
    // Its registrations go with the button.
    NotificationsObserver notificationsObserver;

    void observeExportOperations();
};

} // namespace corvane
