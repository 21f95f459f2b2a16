#pragma once

#include <concepts>
#include <optional>
#include <string>

namespace wren {

// An error that the logger and callers can describe: every error enum of the project offers
// errorDescription(e) and errorFailureReason(e), found by argument-dependent lookup.
template <class E>
concept DescribedError = requires(const E& e) {
    { errorDescription(e) } -> std::convertible_to<std::string>;
    { errorFailureReason(e) } -> std::convertible_to<std::optional<std::string>>;
};

} // namespace wren
