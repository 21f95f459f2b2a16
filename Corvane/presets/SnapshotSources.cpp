#include "Corvane/presets/SnapshotSources.h"

#include "Corvane/recording/PermissionManager.h"
#include "Corvane/services/Preference.h"
#include "CorvaneCore/imaging/DisplayID.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "commons/devices/ADBWrapper.h"
#include "commons/devices/Simulator.h"

#include <QGuiApplication>

namespace corvane {
namespace {

// A screen that no output names is a monitor made of part of an output (as "xrandr
// --setmonitor" makes them): it is that part of the first output that holds it.
ScreenSource screenSource(QScreen* screen, const std::vector<ScreenDisplay>& displays)
{
    ScreenSource source{screen->name(), displayID(screen), std::nullopt, screen};
    if (source.displayId) return source;
    const QRect geometry(screen->geometry().topLeft() * screen->devicePixelRatio(),
                         screen->geometry().size() * screen->devicePixelRatio());
    for (const ScreenDisplay& display : displays) {
        if (!display.bounds.contains(geometry)) continue;
        source.displayId = display.displayId;
        source.area = geometry.translated(-display.bounds.topLeft());
        break;
    }
    return source;
}

std::vector<ScreenSource> applicationScreens()
{
    const QList<QScreen*> shown = QGuiApplication::screens();
    std::vector<ScreenDisplay> displays;
    for (const QScreen* screen : shown)
        if (!displayID(screen)) {
            displays = screenDisplays().value_or(std::vector<ScreenDisplay>{});
            break;
        }
    std::vector<ScreenSource> screens;
    for (QScreen* screen : shown) screens.push_back(screenSource(screen, displays));
    return screens;
}

// The phones and tablets that could be taken as screens; the movie module knows the devices.
std::vector<std::string> snapshotDeviceNames()
{
    const auto module = movieModule();
    return module ? (*module)->snapshotDeviceNames() : std::vector<std::string>{};
}

} // namespace

SnapshotSources SnapshotSources::standard(std::shared_ptr<PermissionManager> permissions)
{
    SnapshotSources sources;
    sources.checkScreenCapturePermission = [permissions] {
        if (permissions) (void)permissions->authorizationStatuses({PermissionManager::Permission::screenCapture}, true);
    };
    sources.screens = applicationScreens;
    sources.onScreenWindows = [] { return WindowInfo::onScreenWindows(); };
    sources.captureDeviceNames = snapshotDeviceNames;
    sources.simulatorDevices = [] { return wren::Simulator().bootedDevices(); };
    sources.androidDevices = [](const wren::Command::Environment& env) { return wren::ADBWrapper(env).devices(); };
    return sources;
}

wren::Command::Environment androidEnvironment()
{
    wren::Command::Environment env;
    const QString location = Preferences::androidSDKLocation().value();
    if (!location.isEmpty()) env.emplace(std::string(wren::ADBWrapper::sdkPathKey), location.toStdString());
    return env;
}

} // namespace corvane
