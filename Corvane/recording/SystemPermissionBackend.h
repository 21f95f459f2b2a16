#pragma once

#include "Corvane/recording/PermissionManager.h"

#include <QString>

#include <functional>

namespace corvane {

// The desktop's answers about the four permissions. Linux asks the user nothing: a permission is
// there when what the capture needs is (an X11 session with its capture extensions, a sound
// server with a source, camera nodes the user may open), and the user grants it by providing
// that, which the settings message explains. Microphone and camera are therefore authorized or
// denied, never undetermined.
class SystemPermissionBackend : public PermissionBackend {
public:
    // Shows how a permission is granted here; a message box over the active window by default.
    using MessagePresenter = std::function<void(const QString& title, const QString& text)>;

    explicit SystemPermissionBackend(MessagePresenter present = {});

    AuthorizationStatus status(Permission permission) override;
    // There is no prompt: probes again and answers at once.
    void requestAccess(Permission permission, std::function<void(bool granted)> completion) override;
    void openSystemSettings(Permission permission) override;

    // What the user does on this desktop to grant the permission.
    static QString howToGrant(Permission permission);

private:
    MessagePresenter present_;
};

} // namespace corvane
