/*
 * Answers permission questions by testing whether the feature works at that moment, since there is
 * no grant to look up or ask for. Status and access requests share one probe, which asks the X11
 * session or the movie module. When the user has to act, a presenter shows instructions; it is a
 * message box unless the caller supplies another.
 */
#include "Corvane/recording/SystemPermissionBackend.h"

#include "Corvane/services/Localized.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "commons/logging/AppLogger.h"
#include "platform/capture/DesktopPermissions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

namespace corvane {
namespace {

using Permission = PermissionManager::Permission;
using AuthorizationStatus = PermissionManager::AuthorizationStatus;

// Microphone and camera are probed by the movie module, which holds the sound and video code.
bool movieModuleProbe(bool (MovieModule::*probe)() const)
{
    const auto module = movieModule();
    if (!module) {
        // A module that fails to load is logged and reported as an unavailable device, so the
        // caller sees a denial and not an error.
        wren::AppLogger::error("the movie module cannot be loaded: no microphone or camera");
        return false;
    }
    // The member pointer selects the check, so microphone and camera share the loading and failure
    // handling above.
    return ((*module)->*probe)();
}

bool probe(Permission permission)
{
    switch (permission) {
    // The session is read from the environment on each probe and no result is kept here.
    case Permission::screenCapture: return screenCaptureAvailable(X11Session::fromEnvironment());
    case Permission::inputCapture: return inputMonitoringAvailable(X11Session::fromEnvironment());
    case Permission::audioCapture: return movieModuleProbe(&MovieModule::microphoneAvailable);
    case Permission::videoCapture: return movieModuleProbe(&MovieModule::cameraAvailable);
    }
    // Reached only by a value that matches no case, which then counts as denied.
    return false;
}

void showGrantMessage(const QString& title, const QString& text)
{
    // With no active window the parent is null and the box stands alone. exec() runs its own event
    // loop and returns once the box is dismissed.
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setAccessibleName(title);
    box.exec();
}

} // namespace

// An empty presenter is replaced here, so openSystemSettings can call present_ without testing it.
SystemPermissionBackend::SystemPermissionBackend(MessagePresenter present)
    : present_(present ? std::move(present) : MessagePresenter(showGrantMessage))
{
}

PermissionBackend::AuthorizationStatus SystemPermissionBackend::status(Permission permission)
{
    // Only two answers are possible: a permission is never reported as still undecided.
    return probe(permission) ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
}

void SystemPermissionBackend::requestAccess(Permission permission, std::function<void(bool granted)> completion)
{
    // No prompt appears: the completion runs before this call returns, so callers must be ready
    // for it at once, and it must not be empty.
    completion(probe(permission));
}

void SystemPermissionBackend::openSystemSettings(Permission permission)
{
    // Opens no settings program; the user gets the permission's name as title and the steps as
    // text.
    present_(PermissionManager::localizedName(permission), howToGrant(permission));
}

QString SystemPermissionBackend::howToGrant(Permission permission)
{
    switch (permission) {
    case Permission::screenCapture:
        return localized("Corvane records the screen of an X11 session. Log out and choose an X11 (Xorg) session "
                         "at the login screen: under Wayland the screen cannot be read. The X server must offer "
                         "the MIT-SHM and XFIXES extensions.");
    case Permission::inputCapture:
        return localized("Corvane follows keys and clicks through the RECORD extension of the X server. Use an "
                         "X11 (Xorg) session whose server offers RECORD (it is on unless the server's "
                         "configuration turns it off).");
    case Permission::audioCapture:
        return localized("Corvane records from the sound server. Make sure PulseAudio or PipeWire (with its "
                         "PulseAudio service) is running and that a microphone or another input is connected.");
    case Permission::videoCapture:
        return localized("Corvane opens the camera's video device. Add your user to the \"video\" group "
                         "(sudo usermod -aG video $USER), then log out and back in.");
    }
    return {};
}

} // namespace corvane
