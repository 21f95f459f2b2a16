#pragma once

#include "commons/devices/AndroidDevice.h"
#include "commons/process/Command.h"

#include <QImage>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wren {

// Lists Android devices and takes their screenshots through the Android debug bridge (adb).
class ADBWrapper {
public:
    // The key of `env` that holds the Android SDK folder.
    static constexpr std::string_view sdkPathKey = "AndroidSDKPath";

    explicit ADBWrapper(Command::Environment env);

    const Command::Environment& env() const { return env_; }

    // SDK/platform-tools/adb when the SDK folder is set, else "adb" from the search path.
    std::string adbPath() const;
    // Without an adb on the search path (and no SDK folder) nothing is run: no device, no image.
    std::vector<AndroidDevice> devices() const { return listDevices(); }
    std::optional<QImage> screenshot(std::string_view deviceId) const;
    std::vector<AndroidDevice> listDevices() const;

    // The devices of the text that "adb devices -l" prints, in the order of its lines.
    static std::vector<AndroidDevice> parseDeviceList(std::string_view output);

private:
    // What is run: the SDK's adb when the SDK folder is set (the shell says so when it is not
    // there), else the absolute path of the adb on the search path.
    std::optional<std::string> program() const;

    Command::Environment env_;
};

} // namespace wren
