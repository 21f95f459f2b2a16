#include "Corvane/recording/RecordSources.h"

#include "CorvaneCore/imaging/DisplayID.h"
#include "platform/capture/X11Displays.h"

#include <QGuiApplication>
#include <QScreen>

namespace corvane {

QString localizedName(const MainVideoSource& source)
{
    if (const auto* device = std::get_if<CaptureDevice>(&source)) return QString::fromStdString(device->localizedName);
    return std::get<ScreenRecordSource>(source).localizedName;
}

const ScreenRecordSource* screenSource(const std::optional<MainVideoSource>& source)
{
    return source ? std::get_if<ScreenRecordSource>(&*source) : nullptr;
}

const CaptureDevice* deviceSource(const std::optional<MainVideoSource>& source)
{
    return source ? std::get_if<CaptureDevice>(&*source) : nullptr;
}

namespace {

QRect screenPixels(const QScreen& screen)
{
    return QRect(screen.geometry().topLeft() * screen.devicePixelRatio(), screen.geometry().size() * screen.devicePixelRatio());
}

// A screen no output names is a monitor inside an output: record that output, cropped to it.
ScreenRecordSource recordSourceOfScreen(QScreen* screen, const std::vector<ScreenDisplay>& displays)
{
    ScreenRecordSource source{screen, screen->name(), 0, screenPixels(*screen).size(), std::nullopt};
    if (const auto id = displayID(screen)) {
        source.displayId = *id;
        return source;
    }
    const QRect pixels = screenPixels(*screen);
    for (const ScreenDisplay& display : displays) {
        if (!display.bounds.contains(pixels)) continue;
        source.displayId = display.displayId;
        source.displaySize = display.bounds.size();
        source.area = pixels.translated(-display.bounds.topLeft());
        break;
    }
    return source;
}

} // namespace

std::vector<ScreenRecordSource> applicationScreenSources()
{
    const QList<QScreen*> shown = QGuiApplication::screens();
    std::vector<ScreenDisplay> displays;
    for (const QScreen* screen : shown)
        if (!displayID(screen)) {
            displays = screenDisplays().value_or(std::vector<ScreenDisplay>{});
            break;
        }
    std::vector<ScreenRecordSource> sources;
    for (QScreen* screen : shown) sources.push_back(recordSourceOfScreen(screen, displays));
    return sources;
}

} // namespace corvane
