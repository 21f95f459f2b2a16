#include "Corvane/presets/SnapshotSources.h"

#include "Corvane/recording/PermissionManager.h"
#include "Corvane/services/Preference.h"
#include "platform/capture/CaptureScreens.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "commons/devices/ADBWrapper.h"
#include "commons/devices/Simulator.h"

#include <QGuiApplication>

#include <algorithm>

namespace corvane {
namespace {

// The screens in Qt's order; a monitor made of part of an output (as "xrandr --setmonitor" makes
// them) is that part of the output that holds it, and a screen no output shows has no display.
std::vector<ScreenSource> applicationScreens()
{
    const std::vector<CaptureScreen> recordable = captureScreens();
    std::vector<ScreenSource> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        ScreenSource source{screen->name(), std::nullopt, std::nullopt, screen};
        const auto found = std::ranges::find(recordable, screen, &CaptureScreen::screen);
        if (found != recordable.end()) {
            source.displayId = found->displayId;
            if (!found->isWholeDisplay()) source.area = found->bounds.translated(-found->displayBounds.topLeft());
        }
        screens.push_back(std::move(source));
    }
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
