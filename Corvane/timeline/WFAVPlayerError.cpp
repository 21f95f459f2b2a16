/*
 * Words a player error for display: a fixed sentence chosen by its code, and its own reason where
 * there is one.
 */
#include "Corvane/timeline/WFAVPlayerError.h"

namespace corvane {

std::string errorDescription(const WFAVPlayerError& error)
{
    switch (error.code) {
    case WFAVPlayerError::Code::itemFailed: return "The movie cannot be played.";
    case WFAVPlayerError::Code::engineUnavailable: return "The movie player could not be started.";
    }
    // Reached only by a value outside the enum.
    return "The movie cannot be played.";
}

std::optional<std::string> errorFailureReason(const WFAVPlayerError& error)
{
    if (error.reason.empty()) return std::nullopt;
    return error.reason;
}

} // namespace corvane
