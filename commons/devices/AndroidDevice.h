#pragma once

#include <string>

namespace wren {

// A connected Android device as the debug bridge lists it.
struct AndroidDevice {
    std::string id;    // the serial, first word of its line
    std::string model; // the text after "model:", up to the next blank; may be empty

    bool operator==(const AndroidDevice&) const = default;
};

} // namespace wren
