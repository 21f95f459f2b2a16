#pragma once

#include <string_view>

namespace wren {

// A back end of the logger: writes one entry of a given type, adding nothing to the text.
class Logger {
public:
    virtual ~Logger() = default;
    virtual void debug(std::string_view message) = 0;
    virtual void info(std::string_view message) = 0;
    virtual void error(std::string_view message) = 0;
};

} // namespace wren
