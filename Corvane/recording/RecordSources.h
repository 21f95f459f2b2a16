#pragma once

#include "platform/capture/CaptureDevice.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

class QScreen;

namespace corvane {

// A screen as a main-video source: the application's screen (compared by identity) and the RandR
// output that shows it. A monitor that is only part of an output (xrandr --setmonitor) is that
// output with an area.
struct ScreenRecordSource {
    const QScreen* screen = nullptr;
    QString localizedName;
    std::uint32_t displayId = 0;
    QSize displaySize;         // the whole output, pixels
    std::optional<QRect> area; // the part of the output the screen shows, y down

    bool operator==(const ScreenRecordSource& other) const
    {
        return screen == other.screen && displayId == other.displayId && area == other.area;
    }
};

// What a recording's main video comes from: a capture device (of the muxed list) or a screen.
using MainVideoSource = std::variant<CaptureDevice, ScreenRecordSource>;

QString localizedName(const MainVideoSource& source);
const ScreenRecordSource* screenSource(const std::optional<MainVideoSource>& source);
const CaptureDevice* deviceSource(const std::optional<MainVideoSource>& source);

// The application's screens, in Qt's order, each with the output it records.
std::vector<ScreenRecordSource> applicationScreenSources();

} // namespace corvane
