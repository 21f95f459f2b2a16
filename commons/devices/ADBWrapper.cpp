#include "commons/devices/ADBWrapper.h"

#include "commons/devices/ToolScreenshot.h"
#include "commons/process/ShellQuoting.h"

#include <QRegularExpression>
#include <QString>

namespace wren {

ADBWrapper::ADBWrapper(Command::Environment env) : env_(std::move(env)) {}

std::string ADBWrapper::adbPath() const
{
    const auto sdk = env_.find(std::string(sdkPathKey));
    if (sdk == env_.end()) return "adb";
    return sdk->second + "/platform-tools/" + "adb";
}

std::vector<AndroidDevice> ADBWrapper::listDevices() const
{
    const auto output = Command(env_).run(shellQuoted(adbPath()) + " devices -l");
    if (!output || !*output) return {};
    return parseDeviceList(**output);
}

std::optional<QImage> ADBWrapper::screenshot(std::string_view deviceId) const
{
    return screenshotThroughFile(shellQuoted(adbPath()) + " -s " + shellQuoted(deviceId) + " exec-out screencap -p > ",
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
