/*
 * Expands a leading tilde to a home folder and replaces file extensions, working on the path's
 * text without checking that the path exists.
 */
#include "commons/text/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace wren {
namespace {

// Looks a user up in the password database; an empty name is the user running the program.
std::optional<std::string> passwordDatabaseHome(const std::string& userName)
{
    // sysconf gives -1 when the system names no size, hence the fallback. An entry too large for
    // the buffer makes the lookup fail, which ends as nullopt.
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    const int status = userName.empty()
        ? getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)
        : getpwnam_r(userName.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (status != 0 || found == nullptr || found->pw_dir == nullptr) return std::nullopt;
    // pw_dir points into the local buffer, so the text has to be copied before returning.
    return std::string(found->pw_dir);
}

std::optional<std::string> homeFolder(const std::string& userName)
{
    if (userName.empty()) {
        // HOME overrides the password database, but only for the current user; an empty HOME
        // counts as unset.
        const char* home = std::getenv("HOME");
        if (home != nullptr && *home != '\0') return std::string(home);
    }
    return passwordDatabaseHome(userName);
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace

std::string expandingTildeInPath(const std::string& path)
{
    if (!path.starts_with('~')) return path;
    const auto slash = path.find('/');
    // For "~ann/docs" the slash is at 4, so the name is the 3 characters "ann" and the rest is
    // "/docs". For "~/docs" the name is empty.
    const std::string userName = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash);
    const auto home = homeFolder(userName);
    if (!home) return path;
    const std::string base = withoutTrailingSlashes(*home);
    // With "/" as home, joining would turn "~/etc" into "//etc".
    if (base == "/" && !rest.empty()) return rest;
    return base + rest;
}

std::string replacingPathExtension(const std::string& path, const std::string& extension)
{
    std::string stem = withoutTrailingSlashes(path);
    if (stem.empty() || stem == "/" || extension.starts_with('/')) return path;
    const auto componentStart = stem.rfind('/') + 1; // 0 when there is no slash
    // This dot may belong to a folder: in "a.b/c" it is at 1, before the component start 4, so
    // nothing is cut and "txt" gives "a.b/c.txt".
    const auto dot = stem.rfind('.');
    // A dot that starts the component names a hidden file, not an extension.
    if (dot != std::string::npos && dot > componentStart) stem.erase(dot);
    return stem + "." + extension;
}

} // namespace wren
