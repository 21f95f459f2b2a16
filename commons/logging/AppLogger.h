#pragma once

#include "commons/logging/DescribedError.h"
#include "commons/logging/LogLevel.h"
#include "commons/logging/Logger.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace wren {

// The one logger of both programs. The level test comes first and is all that a suppressed
// entry costs: the back end is created on the first entry that passes.
class AppLogger {
public:
    AppLogger() = delete;

    static LogLevel level();
    static void setLevel(LogLevel level);

    static void debug(std::string_view message);
    static void info(std::string_view message);
    static void error(std::string_view message);

    template <DescribedError E>
    static void error(const E& cause, std::string_view function, int line)
    {
        if (level() < LogLevel::error) return;
        logger()->error(errorLine(function, line, errorDescription(cause), errorFailureReason(cause)));
    }

    template <DescribedError E>
    static void error(const std::optional<E>& cause, std::string_view function, int line)
    {
        if (cause) error(*cause, function, line);
    }

    // "function:line error : description, failure reason: reason-or-dash"
    static std::string errorLine(std::string_view function, int line, std::string_view description,
                                 const std::optional<std::string>& failureReason);

    // The back end, created on first use: stderr when CORVANE_LOG=stderr, else the system log.
    // Shared, so that an entry being written keeps it alive while another thread replaces it.
    static std::shared_ptr<Logger> logger();
    // Replaces the back end, for embedding programs and tests; null restores the default choice.
    static void installLogger(std::shared_ptr<Logger> logger);
};

} // namespace wren
