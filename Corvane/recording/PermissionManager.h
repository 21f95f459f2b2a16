#pragma once

// The four permissions that recording needs, read afresh from the desktop on every call.

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace corvane {

class PermissionBackend;

class PermissionManager {
public:
    // Raw values (also the keys of their names): "screenCapture", "inputCapture", "audioCapture",
    // "videoCapture".
    enum class Permission { screenCapture, inputCapture, audioCapture, videoCapture };
    // The numbers are the desktop's; "Not determinated", "Restricted", "Denied", "Authorized".
    enum class AuthorizationStatus { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };
    using Statuses = std::map<Permission, AuthorizationStatus>;
    // Shows the permissions window for the whole list: modally when there is no presenting
    // window (returning once it is closed), else as a sheet on it (returning at once).
    using WindowShower = std::function<void(const std::vector<Permission>& permissions, QWidget* presentingWindow)>;

    explicit PermissionManager(std::shared_ptr<PermissionBackend> backend, WindowShower showWindow = {});
    virtual ~PermissionManager() = default;

    // The process's manager over the desktop's own probes and the permissions window; made on
    // first use and never released (the window's rows keep using it).
    static PermissionManager& shared();

    AuthorizationStatus authorizationStatus(Permission permission) const;
    // The statuses of the listed permissions. With `request`, when one is not authorized, the
    // permissions window is shown first; every status is read again afterwards.
    Statuses authorizationStatuses(const std::vector<Permission>& permissions, bool request,
                                   QWidget* presentingWindow = nullptr);
    // Asks the desktop for the permission; a microphone or camera request that ends posts
    // "PermissionChangedNotification" on the main thread.
    void request(Permission permission);
    // Tells how the permission is granted on this desktop (the privacy settings of other
    // systems).
    void openSystemSettings(Permission permission);

    static QString rawValue(Permission permission);
    static std::optional<AuthorizationStatus> authorizationStatus(int rawValue);
    static QString statusText(AuthorizationStatus status);
    // The translated name (the key is the raw value); the English name without a translation.
    static QString localizedName(Permission permission);
    // The translated text of rawValue + "_explanation"; the English text without a translation.
    static QString explanation(Permission permission);
    // Posts "PermissionChangedNotification", on the main thread whatever thread calls it.
    static void postPermissionChanged();

    PermissionBackend& backend() const { return *backend_; }

private:
    std::shared_ptr<PermissionBackend> backend_;
    WindowShower showWindow_;
};

// What the desktop answers about one permission; the system's own probes, or fakes in tests.
class PermissionBackend {
public:
    using Permission = PermissionManager::Permission;
    using AuthorizationStatus = PermissionManager::AuthorizationStatus;

    virtual ~PermissionBackend() = default;
    virtual AuthorizationStatus status(Permission permission) = 0;
    // Asks for the permission; `completion` runs with the answer (granted or not) once it is
    // known, on any thread.
    virtual void requestAccess(Permission permission, std::function<void(bool granted)> completion) = 0;
    // Shows the user how the permission is granted here.
    virtual void openSystemSettings(Permission permission) = 0;
};

} // namespace corvane
