#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why the player cannot play its item.
struct WFAVPlayerError {
    enum class Code {
        itemFailed,        // the engine could not read or draw the item
        engineUnavailable, // no engine could be made (the movie module is missing)
    };
    Code code = Code::itemFailed;
    // The engine's own words, or why no engine could be made.
    std::string reason;
};

std::string errorDescription(const WFAVPlayerError& error);
std::optional<std::string> errorFailureReason(const WFAVPlayerError& error);

} // namespace corvane
