#pragma once

#include "CorvaneCore/model/coding/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace corvane {

// The kinds of animated output, named "gif", "gifFile", "apng", "apngFile" and "mov".
enum class AnimatedSnapshotFactoryExportType { gif, gifFile, apng, apngFile, mov };

template <>
struct EnumTexts<AnimatedSnapshotFactoryExportType> {
    static constexpr std::array texts{std::string_view("gif"), std::string_view("gifFile"), std::string_view("apng"),
                                      std::string_view("apngFile"), std::string_view("mov")};
};

inline std::string_view exportTypeText(AnimatedSnapshotFactoryExportType type) { return toText(type); }
// Exact match of the name; any other text gives none.
inline std::optional<AnimatedSnapshotFactoryExportType> exportTypeFromText(std::string_view text)
{
    return fromText<AnimatedSnapshotFactoryExportType>(text);
}

} // namespace corvane
