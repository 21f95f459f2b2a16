#pragma once

#include "commons/devices/AndroidDevice.h"
#include "commons/devices/SimulatorDevice.h"
#include "commons/process/Command.h"
#include "platform/capture/WindowInfo.h"

#include <QMetaType>
#include <QPointer>
#include <QScreen>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class PermissionManager;

// A screen as the sources menu offers it, and as its item carries it to the editor.
struct ScreenSource {
    QString name;
    // The RandR output that shows it; none when no output does.
    std::optional<std::uint32_t> displayId = std::nullopt;
    // The screen's part of that output, in the output's coordinates (y down), when the screen is
    // a monitor made of part of it; none: the whole output.
    std::optional<QRect> area = std::nullopt;
    QPointer<QScreen> screen = nullptr;
};

// Where the sources menu finds what it lists. The screens and windows are read on the GUI thread
// as the menu opens; the device lists may take long (external tools, device discovery) and are
// read on a worker thread each. `standard()` gives the desktop's own; tests give fakes.
struct SnapshotSources {
    // Asked at each opening; may explain how to grant the permission. Its answer is not used:
    // the commands deal with a missing permission.
    std::function<void()> checkScreenCapturePermission;
    std::function<std::vector<ScreenSource>()> screens;
    std::function<std::vector<WindowInfo>()> onScreenWindows;
    // Worker thread.
    std::function<std::vector<std::string>()> captureDeviceNames;
    std::function<std::vector<wren::SimulatorDevice>()> simulatorDevices;
    // The debug bridge run with this environment (androidEnvironment(), read as the menu opens).
    std::function<std::vector<wren::AndroidDevice>(const wren::Command::Environment&)> androidDevices;

    static SnapshotSources standard(std::shared_ptr<PermissionManager> permissions);
};

// The debug bridge's environment: the SDK folder of the user's "AndroidSDKLocation" when set,
// else nothing at all.
wren::Command::Environment androidEnvironment();

} // namespace corvane

Q_DECLARE_METATYPE(corvane::ScreenSource)
