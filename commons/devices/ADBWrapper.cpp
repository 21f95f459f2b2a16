#include "commons/devices/ADBWrapper.h"

#include "commons/devices/ToolScreenshot.h"
#include "commons/process/ExecutableSearch.h"
#include "commons/process/ShellQuoting.h"

#include <QRegularExpression>
#include <QString>

#include <cstdlib>
#include <mutex>

namespace wren {
namespace {

// The adb of the search path, looked up once for each value of PATH: the sources menu asks for
// the devices at every opening, and most desktops have no adb at all.
std::optional<std::string> adbOnSearchPath()
{
    static std::mutex mutex;
    static std::optional<std::string> searchedPath;
    static std::optional<std::string> found;
    const char* path = std::getenv("PATH");
    const std::string current = path ? path : "";
    const std::scoped_lock lock(mutex);
    if (searchedPath != current) {
        const auto adb = findExecutable("adb");
        found = adb ? std::optional(adb->string()) : std::nullopt;
        searchedPath = current;
    }
    return found;
}

} // namespace

ADBWrapper::ADBWrapper(Command::Environment env) : env_(std::move(env)) {}

std::string ADBWrapper::adbPath() const
{
    const auto sdk = env_.find(std::string(sdkPathKey));
    if (sdk == env_.end()) return "adb";
    return sdk->second + "/platform-tools/" + "adb";
}

// The commands run with the wrapper's environment, whose search path is the shell's default one,
// not the user's: a bare name is looked up here instead.
std::optional<std::string> ADBWrapper::program() const
{
    if (env_.contains(std::string(sdkPathKey))) return adbPath();
    return adbOnSearchPath();
}

std::vector<AndroidDevice> ADBWrapper::listDevices() const
{
    const auto adb = program();
    if (!adb) return {};
    const auto output = Command(env_).run(shellQuoted(*adb) + " devices -l");
    if (!output || !*output) return {};
    return parseDeviceList(**output);
}

std::optional<QImage> ADBWrapper::screenshot(std::string_view deviceId) const
{
    const auto adb = program();
    if (!adb) return std::nullopt;
    return screenshotThroughFile(shellQuoted(*adb) + " -s " + shellQuoted(deviceId) + " exec-out screencap -p > ",
                                 "screenshot(deviceId:)");
}

std::vector<AndroidDevice> ADBWrapper::parseDeviceList(std::string_view output)
{
    // Unicode classes, so that \s means every kind of blank.
    static const QRegularExpression expression(QStringLiteral(R"(^(?<id>[^\s]+)\s.*model:(?<model>[^\s]*).*$)"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid()) return {};
    std::vector<AndroidDevice> devices;
    const QString text = QString::fromUtf8(output.data(), static_cast<qsizetype>(output.size()));
    for (const QString& line : text.split(u'\n')) {
        const auto match = expression.match(line);
        if (match.hasMatch() && match.hasCaptured(u"id") && match.hasCaptured(u"model"))
            devices.push_back({match.captured(u"id").toStdString(), match.captured(u"model").toStdString()});
    }
    return devices;
}

} // namespace wren
