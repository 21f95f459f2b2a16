#include "platform/system/LibraryModule.h"

#include <QtGlobal>

#include <dlfcn.h>

#include <string>
#include <system_error>

namespace corvane {
namespace {

std::unexpected<LibraryModuleError> failure(LibraryModuleError error, const std::string& detail)
{
    qWarning("A module of the program could not be opened: %s", detail.c_str());
    return std::unexpected(error);
}

} // namespace

std::filesystem::path besideProgramLibraries(std::string_view fileName)
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&besideProgramLibraries), &info) == 0 || !info.dli_fname)
        return std::filesystem::path(fileName);
    return std::filesystem::path(info.dli_fname).parent_path() / fileName;
}

std::expected<void*, LibraryModuleError> openLibraryModule(const std::filesystem::path& path, const char* entryName)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return failure(LibraryModuleError::notFound, path.string() + " is missing");
    // Every symbol is bound now, so that a missing library or symbol shows here rather than as a
    // stop in the middle of the work. What the module made lives until exit: it is never closed.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return failure(LibraryModuleError::cannotOpen, dlerror());
    void* entry = dlsym(handle, entryName);
    if (!entry) {
        dlclose(handle);
        return failure(LibraryModuleError::noEntry, path.string() + " has no " + entryName);
    }
    return entry;
}

std::expected<void*, LibraryModuleError> libraryModuleEntry(const std::filesystem::path& path, const char* entryName)
{
    if (void* linked = dlsym(RTLD_DEFAULT, entryName)) return linked;
    return openLibraryModule(path, entryName);
}

} // namespace corvane
