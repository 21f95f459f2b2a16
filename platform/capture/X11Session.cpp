/*
 * Takes the display name and session type from the process environment, treating a variable that
 * is set but empty like one that is unset.
 */
#include "platform/capture/X11Session.h"

#include <cstdlib>

namespace corvane {
namespace {

std::optional<std::string> environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

} // namespace

X11Session X11Session::fromEnvironment()
{
    return {.displayName = environmentValue("DISPLAY"), .sessionType = environmentValue("XDG_SESSION_TYPE")};
}

} // namespace corvane
