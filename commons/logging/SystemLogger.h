#pragma once

#include "commons/logging/Logger.h"

#include <string>

namespace wren {

// The system log (syslog, which journald collects), under the program's identifier. The text is
// passed unchanged; time, process and priority are the log's own metadata.
class SystemLogger final : public Logger {
public:
    explicit SystemLogger(std::string subsystem);
    ~SystemLogger() override;
    SystemLogger(const SystemLogger&) = delete;
    SystemLogger& operator=(const SystemLogger&) = delete;

    void debug(std::string_view message) override;
    void info(std::string_view message) override;
    void error(std::string_view message) override;

    const std::string& subsystem() const { return subsystem_; }

    // The application's identifier when the program has set one, else the process name.
    static std::string defaultSubsystem();

private:
    void write(int priority, std::string_view message);
    std::string subsystem_;
};

} // namespace wren
