#pragma once

#include <string>

namespace wren {

// A booted iOS simulator as the simulator control tool lists it.
struct SimulatorDevice {
    std::string id;   // upper-case UUID
    std::string name; // as the listing prints it
    bool booted = false;

    bool operator==(const SimulatorDevice&) const = default;
};

} // namespace wren
