/*
 * Turns the application's screens into main-video sources and gives typed access to the two kinds
 * of source.
 */
#include "Corvane/recording/RecordSources.h"

#include "platform/capture/CaptureScreens.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace corvane {

QString localizedName(const MainVideoSource& source)
{
    if (const auto* device = std::get_if<CaptureDevice>(&source)) return QString::fromStdString(device->localizedName);
    return std::get<ScreenRecordSource>(source).localizedName;
}

// The pointer leads into the optional passed in, so it is valid only while that optional lives and
// keeps its value.
const ScreenRecordSource* screenSource(const std::optional<MainVideoSource>& source)
{
    return source ? std::get_if<ScreenRecordSource>(&*source) : nullptr;
}

const CaptureDevice* deviceSource(const std::optional<MainVideoSource>& source)
{
    return source ? std::get_if<CaptureDevice>(&*source) : nullptr;
}

// A monitor made of part of an output is recorded as that output, cropped to the monitor.
std::vector<ScreenRecordSource> applicationScreenSources()
{
    const std::vector<CaptureScreen> recordable = captureScreens();
    std::vector<ScreenRecordSource> sources;
    for (QScreen* screen : QGuiApplication::screens()) {
        // A screen with no recordable match is still listed, with displayId 0 and its own size.
        ScreenRecordSource source{screen, screen->name(), 0, deviceGeometry(screen).size(), std::nullopt};
        const auto found = std::ranges::find(recordable, screen, &CaptureScreen::screen);
        if (found != recordable.end()) {
            source.displayId = found->displayId;
            if (!found->isWholeDisplay()) {
                source.displaySize = found->displayBounds.size();
                // Moves the area from desktop to output coordinates: with an output at x 1920 and
                // a monitor at x 2880, the area starts at x 960.
                source.area = found->bounds.translated(-found->displayBounds.topLeft());
            }
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

} // namespace corvane
