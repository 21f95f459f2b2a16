#include "CorvaneCore/imaging/LoadableKernerls.h"

#include "CorvaneCore/imaging/KernelLibraryError.h"

#include "commons/files/FileError.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/RegularFile.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace corvane {

namespace {

constexpr std::string_view kFunctionName = "loadLibraries(from:)";
constexpr int kLine = 88;

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return end == folder.end();
}

void logReadError(const std::filesystem::path& path, std::error_code cause)
{
    wren::AppLogger::error(wren::FileError{wren::FileError::Code::cannotRead, path, {}, cause}, kFunctionName, kLine);
}

// A folder below the kernels folder that cannot be listed: the walk would otherwise pass over it
// in silence, or stop there. Links are not followed into, so they are never opened.
std::optional<std::error_code> unreadableFolder(const std::filesystem::directory_entry& entry)
{
    std::error_code error;
    if (entry.is_symlink(error) || !entry.is_directory(error)) return std::nullopt;
    const std::filesystem::directory_iterator listing(entry.path(), error);
    if (error) return error;
    return std::nullopt;
}

// The list of a library's kernels, from a regular file only: a pipe named there would block the
// launch for good.
std::optional<std::string> readText(const std::filesystem::path& file)
{
    constexpr qint64 maximumListBytes = 1 << 20;
    const auto bytes = readRegularFile(file, maximumListBytes);
    if (!bytes) {
        wren::AppLogger::error("cannot read file '" + file.filename().string() + "': " + errorDescription(bytes.error()));
        return std::nullopt;
    }
    std::string text = bytes->toStdString();
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

// Native code runs with all the user's rights: it is never loaded from a place that another user
// can write to (a shared temporary folder above all), nor from a file or folder of another user.
bool isOpenToOtherUsers(const std::filesystem::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return true;
    const bool othersOwn = status.st_uid != ::geteuid() && status.st_uid != 0;
    return othersOwn || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

void logSharedKernelPlace(const std::filesystem::path& path)
{
    wren::AppLogger::error("'" + path.string() + "' can be changed by other users: no kernel library is loaded from it");
}

std::shared_ptr<void> openLibrary(const std::filesystem::path& library)
{
    // An absolute path: the dynamic loader searches nowhere else.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        wren::AppLogger::error(KernelLibraryError{library, reason ? reason : ""}, kFunctionName, kLine);
        return nullptr;
    }
    return {handle, [](void* h) { dlclose(h); }};
}

std::string_view trimmed(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

CorvaneKernelFunction findKernel(void* library, std::string_view name)
{
    const std::string symbol = CORVANE_KERNEL_SYMBOL_PREFIX + std::string(name);
    return reinterpret_cast<CorvaneKernelFunction>(dlsym(library, symbol.c_str()));
}

// The kernels of one library, added to the map; problems are logged.
void loadLibrary(const std::filesystem::path& root, const std::filesystem::path& library,
                 const std::filesystem::path& listFile, std::map<std::string, LoadableKernel>& kernels)
{
    const std::string listName = listFile.filename().string();
    std::error_code error;
    if (!std::filesystem::exists(listFile, error)) {
        wren::AppLogger::error("file '" + listName + "' is missing: its kernel library is not loaded");
        return;
    }
    const auto text = readText(listFile);
    if (!text) return;
    // The library and every folder between it and the kernels folder, which was looked at first.
    for (std::filesystem::path place = library; place != root && place.has_relative_path(); place = place.parent_path()) {
        if (isOpenToOtherUsers(place)) {
            logSharedKernelPlace(place);
            return;
        }
    }
    if (text->empty()) {
        wren::AppLogger::error("no function in file '" + listName + "'");
        return;
    }
    const auto handle = openLibrary(library);
    if (!handle) return;

    std::string_view rest = *text;
    while (true) {
        const auto end = rest.find('\n');
        const std::string_view name = trimmed(rest.substr(0, end));
        if (!name.empty() && !name.starts_with('#') && !name.starts_with(';')) {
            if (const auto function = findKernel(handle.get(), name))
                kernels.insert_or_assign(std::string(name), LoadableKernel{function, handle});
            else
                wren::AppLogger::error("cannot create kernel for function '" + std::string(name) + "' in file '"
                                       + listName + "'");
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

} // namespace

std::vector<std::string> LoadableKernerls::kernelNames() const
{
    // The map is ordered by the bytes of its keys already.
    std::vector<std::string> names;
    names.reserve(kernels.size());
    for (const auto& entry : kernels) names.push_back(entry.first);
    return names;
}

void LoadableKernerls::loadLibraries(const std::filesystem::path& folder)
{
    std::map<std::string, LoadableKernel> found;
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(folder, error);
    std::filesystem::recursive_directory_iterator entries;
    if (!error) entries = std::filesystem::recursive_directory_iterator(root, error);
    if (error) {
        wren::AppLogger::error("cannot read the kernels folder '" + folder.string() + "': " + error.message());
        kernels.clear();
        return;
    }
    if (isOpenToOtherUsers(root)) {
        logSharedKernelPlace(root);
        kernels.clear();
        return;
    }

    for (; !error && entries != std::filesystem::recursive_directory_iterator(); entries.increment(error)) {
        const std::filesystem::directory_entry& entry = *entries;
        if (const auto cause = unreadableFolder(entry)) {
            logReadError(entry.path(), *cause);
            entries.disable_recursion_pending();
            continue;
        }
        if (entry.path().extension() != ".so") continue;
        std::error_code statusError;
        if (!entry.is_regular_file(statusError)) continue;
        std::filesystem::path library = entry.path();
        if (entry.is_symlink(statusError)) {
            library = std::filesystem::canonical(entry.path(), statusError);
            if (statusError || !isInside(library, root)) {
                wren::AppLogger::error("kernel library '" + entry.path().filename().string()
                                       + "' leads outside the kernels folder: not loaded");
                continue;
            }
        }
        const std::filesystem::path listFile = entry.path().parent_path() / (entry.path().stem().string() + ".exports");
        loadLibrary(root, library, listFile, found);
    }
    // A listing that fails part-way (the folders are checked before they are entered, so this is
    // a folder that changed meanwhile, or a device error) ends the walk with what was found.
    if (error)
        wren::AppLogger::error("cannot read the kernels folder '" + folder.string() + "' to its end: " + error.message());
    kernels = std::move(found);
}

} // namespace corvane
