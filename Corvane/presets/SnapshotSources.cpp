#include "Corvane/presets/SnapshotSources.h"

#include "Corvane/recording/SelectionManager.h"
#include "Corvane/services/Preference.h"
#include "CorvaneCore/imaging/DisplayID.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "commons/devices/ADBWrapper.h"
#include "commons/devices/Simulator.h"

#include <QGuiApplication>

namespace corvane {
namespace {

std::vector<ScreenSource> applicationScreens()
{
    std::vector<ScreenSource> screens;
    for (QScreen* screen : QGuiApplication::screens()) screens.push_back({screen->name(), displayID(screen), screen});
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
        if (permissions) (void)permissions->screenCaptureAuthorized();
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
