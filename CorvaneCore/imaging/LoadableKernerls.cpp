#include "CorvaneCore/imaging/LoadableKernerls.h"

#include "CorvaneCore/imaging/KernelLibraryError.h"

#include "commons/files/FileError.h"
#include "commons/logging/AppLogger.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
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

void logReadError(const std::filesystem::path& file, int cause)
{
    logReadError(file, std::error_code(cause, std::generic_category()));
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

std::optional<std::string> readText(const std::filesystem::path& file)
{
    errno = 0;
    std::ifstream stream(file, std::ios::binary);
    if (!stream.is_open()) {
        logReadError(file, errno);
        return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        logReadError(file, errno);
        return std::nullopt;
    }
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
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
void loadLibrary(const std::filesystem::path& library, const std::filesystem::path& listFile,
                 std::map<std::string, LoadableKernel>& kernels)
{
    const std::string listName = listFile.filename().string();
    std::error_code error;
    if (!std::filesystem::exists(listFile, error)) {
        wren::AppLogger::error("file '" + listName + "' is missing: its kernel library is not loaded");
        return;
    }
    const auto text = readText(listFile);
    if (!text) return;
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
        loadLibrary(library, listFile, found);
    }
    // A listing that fails part-way (the folders are checked before they are entered, so this is
    // a folder that changed meanwhile, or a device error) ends the walk with what was found.
    if (error)
        wren::AppLogger::error("cannot read the kernels folder '" + folder.string() + "' to its end: " + error.message());
    kernels = std::move(found);
}

} // namespace corvane
