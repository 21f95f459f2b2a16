#pragma once

#include <optional>
#include <string_view>

namespace corvane {

// The kinds of animated output, named "gif", "gifFile", "apng", "apngFile" and "mov".
enum class AnimatedSnapshotFactoryExportType { gif, gifFile, apng, apngFile, mov };

std::string_view exportTypeText(AnimatedSnapshotFactoryExportType type);
// Exact match of the name; any other text gives none.
std::optional<AnimatedSnapshotFactoryExportType> exportTypeFromText(std::string_view text);

} // namespace corvane
