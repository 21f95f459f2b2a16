#include "CorvaneCore/capture/TakeFolder.h"

#include "platform/system/RegularFile.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace corvane {

namespace {
// A manifest names four files: anything much larger is not one.
constexpr qint64 largestManifest = 64 * 1024;
} // namespace

bool writeTakeManifest(const std::filesystem::path& folder, const TakeFiles& files)
{
    nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
    for (const auto& [type, file] : files) manifest[std::string(rawValue(type))] = file.filename().string();
    std::ofstream out(folder / takeManifestName, std::ios::trunc);
    out << manifest.dump() << '\n';
    return bool(out.flush());
}

TakeFiles readTakeManifest(const std::filesystem::path& folder)
{
    // Read as every outside file is: a FIFO in its place would block the start-up scan for ever.
    const auto text = readRegularFile(folder / takeManifestName, largestManifest);
    if (!text) return {};
    const auto manifest = nlohmann::json::parse(text->begin(), text->end(), nullptr, false);
    if (!manifest.is_object()) return {};
    TakeFiles files;
    for (const auto& [key, value] : manifest.items()) {
        const auto type = assetType(key);
        if (!type || !value.is_string()) continue;
        const std::filesystem::path name = value.get<std::string>();
        if (name.empty() || name != name.filename() || name == "." || name == "..") continue;
        std::error_code error;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / name, error)))
            files[*type] = folder / name;
    }
    return files;
}

} // namespace corvane
