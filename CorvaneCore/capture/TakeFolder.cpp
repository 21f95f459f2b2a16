#include "CorvaneCore/capture/TakeFolder.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace corvane {

namespace {
// A manifest names four files: anything much larger is not one.
constexpr std::streamsize largestManifest = 64 * 1024;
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
    std::ifstream in(folder / takeManifestName, std::ios::binary);
    if (!in) return {};
    std::string text(std::size_t(largestManifest), '\0');
    in.read(text.data(), largestManifest);
    text.resize(std::size_t(in.gcount()));
    const auto manifest = nlohmann::json::parse(text, nullptr, false);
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
