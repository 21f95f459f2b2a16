#pragma once

#include "CorvaneCore/model/coding/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace corvane {

// The kinds of file a recording produces. Only the first three are media kinds with a capture
// path of their own; the capture never produces `subtitle`. Usable as a key of hashed and
// ordered maps (std::hash of an enumeration).
enum class AssetType { mainVideo, audioComment, videoComment, metadata, subtitle };

template <>
struct EnumTexts<AssetType> {
    static constexpr std::array<std::string_view, 5> texts{"mainVideo", "audioComment", "videoComment", "metadata",
                                                           "subtitle"};
};

constexpr std::string_view rawValue(AssetType type) { return toText(type); }
// Exact and case-sensitive: "MainVideo" is no asset type.
constexpr std::optional<AssetType> assetType(std::string_view rawValue) { return fromText<AssetType>(rawValue); }

} // namespace corvane
