#pragma once

#include "Corvane/recording/PermissionManager.h"

#include <QDialog>

#include <functional>
#include <vector>

namespace corvane {

class PermissionManagerContentViewController;

// The permissions window: modal while a recording waits for it, or a sheet on the window that
// asked. Each showing makes a window of its own.
class PermissionManagerWindowController : public QDialog {
    Q_OBJECT
public:
    // The tip of the tips store that a ticked "do not show again" silences.
    static constexpr const char* tipIdentifier = "PermissionManager";

    explicit PermissionManagerWindowController(PermissionManager& manager, QWidget* presentingWindow = nullptr,
                                               std::function<void()> quitApplication = {});

    // Shows the permissions: without a presenting window modally, returning once the window is
    // done; with one as a sheet on it, returning at once. Nothing for an empty list or once the
    // user has asked not to see the window again.
    static void show(const std::vector<PermissionManager::Permission>& permissions, QWidget* presentingWindow,
                     PermissionManager& manager, std::function<void()> quitApplication = {});
    using QDialog::show;

    PermissionManagerContentViewController* contentViewController() const { return content_; }

private:
    // Silences the tip when the box is ticked; read when the window is done.
    void recordDontShowAgain() const;

    PermissionManagerContentViewController* content_;
};

} // namespace corvane
