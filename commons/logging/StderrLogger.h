#pragma once

#include "commons/logging/Logger.h"

#include <mutex>

namespace wren {

// Writes each entry unchanged as one line on standard error.
class StderrLogger final : public Logger {
public:
    void debug(std::string_view message) override { write(message); }
    void info(std::string_view message) override { write(message); }
    void error(std::string_view message) override { write(message); }

private:
    void write(std::string_view message);
    std::mutex mutex_;
};

} // namespace wren
