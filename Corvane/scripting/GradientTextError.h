#pragma once

#include <optional>
#include <string>

namespace corvane {

// Why a gradient text of the settings string could not be read.
enum class GradientTextError {
    malformedGradientSettings, // neither a built-in gradient's name nor well-formed gradient text
};

std::string errorDescription(GradientTextError error);
std::optional<std::string> errorFailureReason(GradientTextError error);

} // namespace corvane
