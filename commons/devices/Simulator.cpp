#include "commons/devices/Simulator.h"

#include "commons/devices/ToolScreenshot.h"
#include "commons/process/Command.h"
#include "commons/process/ExecutableSearch.h"
#include "commons/process/ShellQuoting.h"

#include <QRegularExpression>
#include <QString>

namespace wren {
namespace {

// The tool's absolute path, quoted: the commands run with an empty environment, whose search
// path is the shell's default one.
std::optional<std::string> quotedTool()
{
    const auto xcrun = findExecutable("xcrun");
    if (!xcrun) return std::nullopt;
    return shellQuoted(xcrun->string());
}

} // namespace

std::vector<SimulatorDevice> Simulator::bootedDevices() const
{
    const auto tool = quotedTool();
    if (!tool) return {};
    const auto output = Command().run(*tool + " simctl list | grep Booted");
    if (!output || !*output) return {};
    return parseBootedDevices(**output);
}

std::optional<QImage> Simulator::screenshot(const SimulatorDevice& device) const { return screenshot(device.id); }

std::optional<QImage> Simulator::screenshot() const { return screenshot("booted"); }

std::optional<QImage> Simulator::screenshot(std::string_view id) const
{
    const auto tool = quotedTool();
    if (!tool) return std::nullopt;
    return screenshotThroughFile(*tool + " simctl io " + shellQuoted(id) + " screenshot --type png ", "screenshot(id:)");
}

std::vector<SimulatorDevice> Simulator::parseBootedDevices(std::string_view listing)
{
    // Unicode classes, so that \s means every kind of blank. The dot stops at line ends, so each
    // match stays within one line.
    static const QRegularExpression expression(
        QStringLiteral(R"(\s*(?<name>.*)\s\((?<id>[A-F0-9]{8}-[A-F0-9]{4}-[A-F0-9]{4}-[A-F0-9]{4}-[A-F0-9]{12})\))"),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid()) return {};
    std::vector<SimulatorDevice> devices;
    const QString text = QString::fromUtf8(listing.data(), static_cast<qsizetype>(listing.size()));
    for (auto it = expression.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        if (match.hasCaptured(u"name") && match.hasCaptured(u"id"))
            devices.push_back({match.captured(u"id").toStdString(), match.captured(u"name").toStdString(), true});
    }
    return devices;
}

} // namespace wren
