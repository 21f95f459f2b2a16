/*
 * Translates between the kinds of animated output and their names through one table that both
 * directions search, so a new kind needs an entry there.
 */
#include "CorvaneCore/snapshot/AnimatedSnapshotFactoryExportType.h"

#include <array>
#include <utility>

namespace corvane {
namespace {

constexpr std::array<std::pair<AnimatedSnapshotFactoryExportType, std::string_view>, 5> names{{
    {AnimatedSnapshotFactoryExportType::gif, "gif"},
    {AnimatedSnapshotFactoryExportType::gifFile, "gifFile"},
    {AnimatedSnapshotFactoryExportType::apng, "apng"},
    {AnimatedSnapshotFactoryExportType::apngFile, "apngFile"},
    {AnimatedSnapshotFactoryExportType::mov, "mov"},
}};

} // namespace

std::string_view exportTypeText(AnimatedSnapshotFactoryExportType type)
{
    for (const auto& [value, text] : names)
        if (value == type) return text;
    // A value outside the table gives an empty view, not an error.
    return {};
}

std::optional<AnimatedSnapshotFactoryExportType> exportTypeFromText(std::string_view text)
{
    // The comparison is exact and case-sensitive: "gifFile" matches, "giffile" gives none.
    for (const auto& [value, name] : names)
        if (name == text) return value;
    return std::nullopt;
}

} // namespace corvane
