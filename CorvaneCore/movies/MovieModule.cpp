#include "CorvaneCore/movies/MovieModule.h"

#include "commons/logging/AppLogger.h"

#include <dlfcn.h>

#include <system_error>

namespace corvane {
namespace {

constexpr const char* moduleFileName = "libCorvaneMovies.so";

std::unexpected<MovieModuleError> failure(MovieModuleError error, const std::string& detail)
{
    wren::AppLogger::error("movieModule: " + errorDescription(error) + " " + detail);
    return std::unexpected(error);
}

// The module's entry when the module is part of the process already (a program or test that links
// it); none otherwise.
const MovieModule* linkedModule()
{
    const auto entry = reinterpret_cast<MovieModuleEntry>(dlsym(RTLD_DEFAULT, movieModuleEntryName));
    return entry ? entry() : nullptr;
}

} // namespace

std::filesystem::path movieModulePath()
{
    // The module lies beside the library this function is in, wherever the programs are installed.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&movieModulePath), &info) == 0 || !info.dli_fname) return moduleFileName;
    return std::filesystem::path(info.dli_fname).parent_path() / moduleFileName;
}

std::expected<const MovieModule*, MovieModuleError> loadMovieModule(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return failure(MovieModuleError::notFound, path.string());
    // Every symbol is bound now, so that a missing library or symbol is this error rather than a
    // stop in the middle of a recording. The module is never closed: what it made lives until exit.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return failure(MovieModuleError::cannotOpen, dlerror());
    const auto entry = reinterpret_cast<MovieModuleEntry>(dlsym(handle, movieModuleEntryName));
    const MovieModule* module = entry ? entry() : nullptr;
    if (!module) {
        dlclose(handle);
        return failure(MovieModuleError::noEntry, path.string());
    }
    return module;
}

std::expected<const MovieModule*, MovieModuleError> movieModule()
{
    static const std::expected<const MovieModule*, MovieModuleError> module =
        []() -> std::expected<const MovieModule*, MovieModuleError> {
        if (const MovieModule* linked = linkedModule()) return linked;
        return loadMovieModule(movieModulePath());
    }();
    return module;
}

AnimatedSnapshotFactoryMaker movieModuleAnimatedSnapshotFactoryMaker()
{
    return [](std::shared_ptr<const StillRenderer> renderer, const SnapshotAttributes& attributes,
              const AnimationAttributes& animationAttributes) -> std::shared_ptr<AnimatedSnapshotFactoryInterface> {
        const auto module = movieModule();
        if (!module) return nullptr;
        return (*module)->makeAnimatedSnapshotFactory(std::move(renderer), attributes, animationAttributes);
    };
}

} // namespace corvane
