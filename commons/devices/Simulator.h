#pragma once

#include "commons/devices/SimulatorDevice.h"

#include <QImage>

#include <optional>
#include <string_view>
#include <vector>

namespace wren {

// Lists booted iOS simulators and takes their screenshots through "xcrun simctl". Where the tool
// is not installed, as on most Linux systems, there are no simulators and nothing is run.
class Simulator {
public:
    std::vector<SimulatorDevice> bootedDevices() const;
    std::optional<QImage> screenshot(const SimulatorDevice& device) const;
    // The simulator that the tool calls "booted".
    std::optional<QImage> screenshot() const;
    std::optional<QImage> screenshot(std::string_view id) const;

    // The simulators named in the tool's listing, each marked as booted, in the order found.
    static std::vector<SimulatorDevice> parseBootedDevices(std::string_view listing);
};

} // namespace wren
