/*
 * Connects the editor's replaceable services to the application's real ones. Small adapters turn
 * the modal panels into plain callables, and `standard()` puts them in a struct next to the shared
 * managers and the X11 grabs. The struct is returned by value, yet its copies reach the same
 * managers through their pointers.
 */
#include "Corvane/main-view/MainViewServices.h"

#include "Corvane/export/ExportManager.h"
#include "Corvane/main-view/TemporaryImages.h"
#include "Corvane/main-view/X11ScreenGrabs.h"
#include "Corvane/panels/AlertPrompts.h"
#include "Corvane/recording/ScreenSelectionManager.h"
#include "Corvane/recording/SelectionManagerTip.h"
#include "Corvane/services/TipsAlert.h"
#include "Corvane/services/Toast.h"
#include "Corvane/services/UserNotification.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>

namespace corvane {
namespace {

// Whether the user answered OK; Escape and the close box are a Cancel.
bool confirmWithAlert(const QString& message)
{
    return runConfirmation(QApplication::activeWindow(), message, QString());
}

// An accepted empty text comes back as an empty string, so it stays distinct from a cancel.
std::optional<QString> askForText(const QString& message)
{
    QString text;
    if (!runTextInput(QApplication::activeWindow(), message, QString(), text)) return std::nullopt;
    return text;
}

void runTheSelectionTip()
{
    TipsAlert::runModal(selectionManagerTip());
}

} // namespace

MainViewServices MainViewServices::standard()
{
    // The still preview, the pasteboard content and the movie module keep the defaults of their
    // member initializers.
    MainViewServices services;
    services.confirm = confirmWithAlert;
    services.runTextInput = askForText;
    services.runSelectionTip = runTheSelectionTip;
    services.showToast = [](const QString& text, double seconds) { Toast::shared().show(text, seconds); };
    services.dismissToast = [] { Toast::shared().dismiss(0); };
    services.notifyFileAvailability = [](const QString& title, const QString& body,
                                         const std::filesystem::path& file) {
        UserNotification::shared().notifyUserForFileAvailability(
            title, body, QUrl::fromLocalFile(QString::fromStdString(file.string())));
    };
    // Asks the window system for the keys held now; `keyboardModifiers()` would give the state of
    // the last event received, stale while the editor's window is hidden for a pick.
    services.modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    services.now = [] { return QDateTime::currentDateTime(); };
    services.temporaryImagesFolder = standardTemporaryImagesFolder;
    services.screenGrabs = makeX11ScreenGrabs();
    // Picks hand their panels and grab on to the next: a pick then starts at the cost of a paint.
    services.makeSelectionManager = [panels = std::make_shared<PickerPanels>()] {
        return makeScreenSelectionManager(panels);
    };
    // The manager is a singleton handed out by reference: the empty deleter keeps the last pointer
    // from destroying it.
    services.permissionManager =
        std::shared_ptr<PermissionManager>(&PermissionManager::shared(), [](PermissionManager*) {});
    services.exportManager = ExportManager::shared();
    services.userPresets = std::shared_ptr<SnapshotSettingsManager>(&SnapshotSettingsManager::shared(),
                                                                    [](SnapshotSettingsManager*) {});
    services.presetsManager = std::shared_ptr<PresetsManager>(&PresetsManager::shared(), [](PresetsManager*) {});
    return services;
}

} // namespace corvane
