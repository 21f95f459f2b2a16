#pragma once

#include <expected>
#include <optional>
#include <string>

namespace corvane {

// How a command ends when it does not end normally: with a status after a message of its own,
// or with an error that the entry prints as "Error: <description>" with status 1.
struct CommandExit {
    int status = 1;
    std::optional<std::string> error;

    static CommandExit withStatus(int status) { return {status, std::nullopt}; }
    static CommandExit withError(std::string description) { return {1, std::move(description)}; }
};

using CommandResult = std::expected<void, CommandExit>;

// Exit statuses shared by every command.
inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitInternalError = 2;
inline constexpr int exitUsage = 64;

} // namespace corvane
