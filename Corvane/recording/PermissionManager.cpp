/*
 * Reads and requests the recording permissions through a backend, and brings up the window that
 * lists them when one is missing. Statuses are not stored here: each query goes back to the
 * backend, so a change made outside the application shows at the next read. A microphone or camera
 * request ends in a notification posted on the main thread, while a refused screen or input
 * request leads to the backend's settings help. The static functions turn permissions and statuses
 * into keys and translated texts, and need no manager.
 */
#include "Corvane/recording/PermissionManager.h"

#include "Corvane/recording/PermissionManagerWindowController.h"
#include "Corvane/recording/SystemPermissionBackend.h"
#include "Corvane/services/Localized.h"
#include "Corvane/services/NotificationNames.h"
#include "commons/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace corvane {

namespace {

using Permission = PermissionManager::Permission;
using AuthorizationStatus = PermissionManager::AuthorizationStatus;

// Runs the work on the main thread: at once when already there, else queued to it. Without an
// application object there is no main loop, and the work runs where it is.
void onMainThread(std::function<void()> work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        work();
        return;
    }
    // Queued work runs only when the main thread gets back to its event loop, so the caller goes
    // on before it is done. The work must therefore own, or capture by value, what it uses.
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

} // namespace

// The window shower may be empty, in which case authorizationStatuses() only reads. The backend
// must not be null, since it is used without a check.
PermissionManager::PermissionManager(std::shared_ptr<PermissionBackend> backend, WindowShower showWindow)
    : backend_(std::move(backend)), showWindow_(std::move(showWindow))
{
}

PermissionManager& PermissionManager::shared()
{
    // A local static is initialised once even when several threads arrive together, and a bare
    // pointer has no destructor to run at exit. The lambda may call shared() itself because it
    // runs only when a window is asked for, after this initialisation has ended.
    static PermissionManager* const manager = new PermissionManager(
        std::make_shared<SystemPermissionBackend>(),
        [](const std::vector<Permission>& permissions, QWidget* presentingWindow) {
            PermissionManagerWindowController::show(permissions, presentingWindow, shared());
        });
    return *manager;
}

// Folds the backend's four answers into two for screen and input capture: notDetermined and
// restricted both come back as denied. Microphone and camera statuses pass through unchanged,
// which request() relies on to tell a first request from a settled one.
AuthorizationStatus PermissionManager::authorizationStatus(Permission permission) const
{
    const AuthorizationStatus status = backend_->status(permission);
    // Screen capture and input monitoring are either there or not.
    if (permission == Permission::screenCapture || permission == Permission::inputCapture)
        return status == AuthorizationStatus::authorized ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
    return status;
}

PermissionManager::Statuses PermissionManager::authorizationStatuses(const std::vector<Permission>& permissions,
                                                                     bool request, QWidget* presentingWindow)
{
    Statuses statuses;
    for (Permission permission : permissions) statuses[permission] = authorizationStatus(permission);
    // An empty list has nothing missing, so it shows no window and returns an empty map. A
    // restricted or undetermined permission counts as missing just as a denied one does.
    const bool missing = std::ranges::any_of(statuses, [](const auto& entry) {
        return entry.second != AuthorizationStatus::authorized;
    });
    if (request && missing && showWindow_) showWindow_(permissions, presentingWindow);
    // After a modal window this second read picks up what the user granted in it. A sheet returns
    // at once, so the statuses are then those from before the user has acted.
    for (Permission permission : permissions) statuses[permission] = authorizationStatus(permission);
    return statuses;
}

void PermissionManager::request(Permission permission)
{
    switch (permission) {
    case Permission::screenCapture:
    case Permission::inputCapture:
        // The callback holds its own reference to the backend, not to this manager, so a late
        // answer still finds the backend alive. The answer can come on any thread, hence the hop
        // to the main one before the user is shown anything.
        backend_->requestAccess(permission, [backend = backend_, permission](bool granted) {
            if (!granted) onMainThread([backend, permission] { backend->openSystemSettings(permission); });
        });
        return;
    case Permission::audioCapture:
    case Permission::videoCapture:
        // Only an undetermined microphone or camera is asked for. With any other status, even
        // authorized, the call goes to the settings help and posts no notification.
        if (authorizationStatus(permission) != AuthorizationStatus::notDetermined) {
            backend_->openSystemSettings(permission);
            return;
        }
        // Posts whether access was granted or refused, since a refusal also changes the status
        // that open lists show.
        backend_->requestAccess(permission, [](bool) { postPermissionChanged(); });
        return;
    }
}

void PermissionManager::openSystemSettings(Permission permission)
{
    backend_->openSystemSettings(permission);
}

QString PermissionManager::rawValue(Permission permission)
{
    switch (permission) {
    case Permission::screenCapture: return QStringLiteral("screenCapture");
    case Permission::inputCapture: return QStringLiteral("inputCapture");
    case Permission::audioCapture: return QStringLiteral("audioCapture");
    case Permission::videoCapture: return QStringLiteral("videoCapture");
    }
    return {};
}

std::optional<AuthorizationStatus> PermissionManager::authorizationStatus(int rawValue)
{
    // The range check comes before the cast so that no value outside the enum is made: 3 gives
    // authorized, while 4 and -1 give nullopt.
    if (rawValue < 0 || rawValue > 3) return std::nullopt;
    return static_cast<AuthorizationStatus>(rawValue);
}

QString PermissionManager::statusText(AuthorizationStatus status)
{
    switch (status) {
    case AuthorizationStatus::notDetermined: return localized(QStringLiteral("Not determinated"));
    case AuthorizationStatus::restricted: return localized(QStringLiteral("Restricted"));
    case AuthorizationStatus::denied: return localized(QStringLiteral("Denied"));
    case AuthorizationStatus::authorized: return localized(QStringLiteral("Authorized"));
    }
    return {};
}

QString PermissionManager::localizedName(Permission permission)
{
    const char* english = "";
    switch (permission) {
    case Permission::screenCapture: english = QT_TRANSLATE_NOOP("Localizable", "Screen Recording"); break;
    case Permission::inputCapture: english = QT_TRANSLATE_NOOP("Localizable", "Input Monitoring"); break;
    case Permission::audioCapture: english = QT_TRANSLATE_NOOP("Localizable", "Microphone"); break;
    case Permission::videoCapture: english = QT_TRANSLATE_NOOP("Localizable", "Camera"); break;
    }
    // The raw value serves as the translation key, so renaming one in rawValue() also loses its
    // translations. The temporary byte array lives until the call returns, which keeps the pointer
    // valid for its duration.
    return localizedOr(rawValue(permission).toUtf8().constData(), english);
}

QString PermissionManager::explanation(Permission permission)
{
    const char* english = "";
    switch (permission) {
    case Permission::screenCapture:
        english = QT_TRANSLATE_NOOP("Localizable", "To record and snap your screens, windows and areas.");
        break;
    case Permission::inputCapture:
        english = QT_TRANSLATE_NOOP("Localizable", "To show the keys you press and your clicks in recordings.");
        break;
    case Permission::audioCapture:
        english = QT_TRANSLATE_NOOP("Localizable", "To record your voice as an audio or video comment.");
        break;
    case Permission::videoCapture:
        english = QT_TRANSLATE_NOOP("Localizable", "To record yourself as a video comment.");
        break;
    }
    // The key for the microphone, for example, is "audioCapture_explanation".
    return localizedOr((rawValue(permission) + QStringLiteral("_explanation")).toUtf8().constData(), english);
}

void PermissionManager::postPermissionChanged()
{
    onMainThread([] { wren::NotificationCenter::defaultCenter().post(NotificationName::permissionChangedNotification); });
}

} // namespace corvane
