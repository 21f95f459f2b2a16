#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace corvane {

// The name of the core's resource bundle, the folder laid beside the programs.
inline constexpr const char* kCoreResourceBundleName = "CorvaneCore_CorvaneCore.bundle";

// The folders that may hold the bundle, in the order they are tried: the folder of the running
// executable, then the installed data folder.
std::vector<std::filesystem::path> coreResourceBundleCandidates();

// The bundle folder inside the first candidate that has one.
std::optional<std::filesystem::path> findCoreResourceBundle(const std::vector<std::filesystem::path>& candidates);

// The bundle folder inside the first candidate that has one; stops the program with "unable to
// find bundle named CorvaneCore_CorvaneCore" when none has.
std::filesystem::path requireCoreResourceBundle(const std::vector<std::filesystem::path>& candidates);

// The core's resource bundle, looked up once on first use and kept for the life of the process.
const std::filesystem::path& coreResourceBundle();

} // namespace corvane
