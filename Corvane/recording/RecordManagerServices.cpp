/*
 * Connects a recorder's service table to the real system. Screen sources, window placement, alerts
 * and tray state come from the platform helpers, streams and device lists from the movie module.
 * The module is asked for inside each callable, so a failure to get it shows up when a stream or
 * list is requested and not while the table is being filled.
 */
#include "Corvane/recording/RecordManager.h"

#include "Corvane/services/ModalAlert.h"
#include "Corvane/services/TrayPresence.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "commons/logging/AppLogger.h"
#include "platform/capture/WindowInfo.h"
#include "platform/capture/X11Displays.h"

namespace corvane {
namespace {

// Pairs the window's bounds with the id and bounds of the display chosen for them. The result is
// nullopt when the window cannot be looked up or no display is found for it.
std::optional<WindowPlacement> placementOfWindow(std::uint32_t windowId)
{
    const auto window = WindowInfo::windowInfo(windowId);
    if (!window) {
        wren::AppLogger::error("cannot get window information for id: " + std::to_string(windowId));
        return std::nullopt;
    }
    // A failed display query is treated as an empty list; only the failed window lookup above is
    // logged.
    const auto displays = screenDisplays().value_or(std::vector<ScreenDisplay>{});
    const auto display = screenContaining(window->bounds, displays);
    if (!display) return std::nullopt;
    return WindowPlacement{window->bounds, display->displayId, display->bounds};
}

} // namespace

RecordManagerServices RecordManagerServices::system(std::shared_ptr<PermissionManager> permissionManager)
{
    RecordManagerServices services;
    services.permissionManager = std::move(permissionManager);
    services.makeStream = [](const CaptureStreamDevices& devices) -> std::shared_ptr<CaptureStreamInterface> {
        const auto module = movieModule();
        if (!module) {
            // The caller gets just a null pointer, so the reason is logged here.
            wren::AppLogger::error(module.error(), "makeCaptureStream()", __LINE__);
            return nullptr;
        }
        (*module)->enableScreenCaptureDevicesIfNeeded();
        return (*module)->makeCaptureStream(devices);
    };
    services.makeDeviceList = [](const CaptureMediaType& mediaType) -> std::unique_ptr<CaptureDeviceListInterface> {
        const auto module = movieModule();
        // Null stands for a missing module here too, but without a log entry.
        return module ? (*module)->makeCaptureDevices(mediaType) : nullptr;
    };
    services.screens = applicationScreenSources;
    services.windowPlacement = placementOfWindow;
    // Made once, so that the bus's notices about the tray are followed from the start.
    services.trayAvailable = [tray = std::make_shared<TrayPresence>()] { return tray->available(); };
    services.warningAlert = [](const QString& message, const QString& informative, const QStringList& buttons) {
        return showModalAlert(AlertStyle::warning, message, informative, buttons);
    };
    return services;
}

} // namespace corvane
