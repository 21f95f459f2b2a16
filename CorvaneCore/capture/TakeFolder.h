#pragma once

// A recording's temporary folder names its files in "take.json", written when the recording
// starts: the file of each asset type, by name. A folder left by a process that ended during a
// recording is then known as a take, and its files as what they hold.

#include "CorvaneCore/capture/AssetType.h"

#include <filesystem>
#include <map>
#include <string_view>

namespace corvane {

inline constexpr std::string_view takeManifestName = "take.json";

using TakeFiles = std::map<AssetType, std::filesystem::path>;

// Writes the manifest of the files (each in `folder`) beside them; false when it cannot be written.
bool writeTakeManifest(const std::filesystem::path& folder, const TakeFiles& files);

// The files the folder's manifest names that are there, each in `folder`; empty without a
// manifest or with one that cannot be read. Names that would lead out of the folder are ignored.
TakeFiles readTakeManifest(const std::filesystem::path& folder);

} // namespace corvane
