#pragma once

#include "Corvane/recording/PermissionManager.h"
#include "Corvane/services/NotificationsObserver.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;

namespace corvane {

class PermissionManagerViewController;

// The permissions window's content: the list, and below it the box that stops the window from
// being shown again, refresh, close and quit.
class PermissionManagerContentViewController : public QWidget {
    Q_OBJECT
public:
    // Asks the application to quit; by default a queued quit of the application.
    using QuitApplication = std::function<void()>;

    explicit PermissionManagerContentViewController(PermissionManager& manager, QWidget* parent = nullptr,
                                                    QuitApplication quit = {});

    QCheckBox* dontShowAgainCheckBox;
    QWidget* containerView;
    QPushButton* refreshButton;
    QPushButton* closeButton;
    QPushButton* quitButton;
    std::vector<PermissionManager::Permission> permissions;
    QPointer<PermissionManagerViewController> permissionsViewController;

    // Shows the list for `permissions`.
    void setPermissions(const std::vector<PermissionManager::Permission>& list);
    void embedPermissionsView();
    // Ends the window, modal or sheet, with the response 1.
    void closeWindow();

    // The box is read when the window is done.
    void dontShowAgain() {}
    void refresh();
    // Closes the window, then quits once the window's loop has ended.
    void quitApplication();

private:
    QuitApplication quit_;
    NotificationsObserver notificationsObserver;
};

} // namespace corvane
