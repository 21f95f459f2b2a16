#pragma once

#include "CorvaneCore/capture/AssetType.h"

#include <filesystem>
#include <string>

namespace corvane {

// One file of a finished recording and the kind of asset it holds.
struct CapturedAssetInfo {
    AssetType assetType = AssetType::mainVideo;
    std::filesystem::path url;

    // "<CapturedAssetInfo assetType=mainVideo, url=file:///tmp/...>"
    std::string description() const;

    bool operator==(const CapturedAssetInfo&) const = default;
};

} // namespace corvane
