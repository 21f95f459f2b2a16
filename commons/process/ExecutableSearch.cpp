/*
 * Looks a bare program name up in the folders of the search path, from left to right, and stops at
 * the first regular file that this process may execute.
 */
#include "commons/process/ExecutableSearch.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace wren {
namespace {

std::string searchPath()
{
    if (const char* path = std::getenv("PATH")) return path;
    // The first call only asks for the size, which counts the terminating null; the resize below
    // drops that null again.
    const size_t length = confstr(_CS_PATH, nullptr, 0);
    if (length == 0) return "/bin:/usr/bin";
    std::string path(length, '\0');
    confstr(_CS_PATH, path.data(), length);
    path.resize(length - 1);
    return path;
}

bool isExecutableFile(const std::filesystem::path& candidate)
{
    struct stat info {};
    // X_OK also succeeds for folders that may be searched, hence the test for a regular file.
    return ::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0;
}

} // namespace

std::optional<std::filesystem::path> findExecutable(std::string_view name)
{
    // A name with a slash is a path already and is not searched for.
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    const std::string path = searchPath();
    size_t start = 0;
    // The bound is inclusive so that a trailing colon counts as an empty entry: "/bin:" has size
    // 5, and start 5 gives the current folder.
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        // An empty entry means the current folder, as for the shell.
        const std::string folder = end == start ? "." : path.substr(start, end - start);
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (isExecutableFile(candidate)) {
            std::error_code ec;
            const auto absolute = std::filesystem::absolute(candidate, ec);
            return ec ? candidate : absolute;
        }
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace wren
