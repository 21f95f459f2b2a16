/*
 * Filters messages by a global level and passes them to one shared logger, which is created on
 * first use unless one was installed before. The level is atomic and the logger pointer is guarded
 * by a mutex, so threads may log while either is changed.
 */
#include "commons/logging/AppLogger.h"

#include "commons/logging/StderrLogger.h"
#include "commons/logging/SystemLogger.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace wren {
namespace {

// Relaxed access is enough, because no other data is published through the level.
std::atomic<LogLevel> currentLevel{LogLevel::all};

struct BackEnd {
    std::mutex mutex;
    std::shared_ptr<Logger> logger;
};

// Never destroyed: a worker thread still running while the process exits logs through it after
// the exit handlers have run.
BackEnd& backEnd()
{
    static BackEnd* const instance = new BackEnd;
    return *instance;
}

// The environment is read when the default logger is made, so a later change has no effect on a
// logger already in use.
std::shared_ptr<Logger> makeDefaultLogger()
{
    const char* choice = std::getenv("CORVANE_LOG");
    if (choice && std::string_view(choice) == "stderr") return std::make_shared<StderrLogger>();
    return std::make_shared<SystemLogger>(SystemLogger::defaultSubsystem());
}

} // namespace

LogLevel AppLogger::level() { return currentLevel.load(std::memory_order_relaxed); }

void AppLogger::setLevel(LogLevel level) { currentLevel.store(level, std::memory_order_relaxed); }

void AppLogger::debug(std::string_view message)
{
    // Levels are ordered: a message passes when the current level is at least its own.
    if (level() < LogLevel::debug) return;
    logger()->debug(message);
}

void AppLogger::info(std::string_view message)
{
    if (level() < LogLevel::info) return;
    logger()->info(message);
}

void AppLogger::error(std::string_view message)
{
    if (level() < LogLevel::error) return;
    logger()->error(message);
}

// For example "tempraryFile():56 error : X, failure reason: -" when there is no reason.
std::string AppLogger::errorLine(std::string_view function, int line, std::string_view description,
                                 const std::optional<std::string>& failureReason)
{
    std::string text;
    text.append(function).append(":").append(std::to_string(line)).append(" error : ");
    text.append(description).append(", failure reason: ").append(failureReason.value_or("-"));
    return text;
}

std::shared_ptr<Logger> AppLogger::logger()
{
    auto& state = backEnd();
    std::lock_guard lock(state.mutex);
    if (!state.logger) state.logger = makeDefaultLogger();
    // Returns a shared pointer, so the logger stays alive for the caller even if another is
    // installed meanwhile, and the logging itself runs outside the lock.
    return state.logger;
}

void AppLogger::installLogger(std::shared_ptr<Logger> logger)
{
    auto& state = backEnd();
    std::lock_guard lock(state.mutex);
    // After a null pointer is installed, the next message creates the default logger again.
    state.logger = std::move(logger);
}

} // namespace wren
