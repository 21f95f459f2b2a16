/*
 * Opens the movie library at run time and hands out the interface its entry function returns.
 * movieModule() does this once and keeps the outcome, and the two factory makers at the end go
 * through it when their functions are called. A successful opening is also published in an atomic
 * pointer, which can be read without causing the library to load.
 */
#include "CorvaneCore/movies/MovieModule.h"

#include "commons/logging/AppLogger.h"
#include "platform/system/LibraryModule.h"

#include <atomic>

namespace corvane {
namespace {

MovieModuleError movieModuleError(LibraryModuleError error)
{
    switch (error) {
    case LibraryModuleError::notFound: return MovieModuleError::notFound;
    case LibraryModuleError::cannotOpen: return MovieModuleError::cannotOpen;
    case LibraryModuleError::noEntry: return MovieModuleError::noEntry;
    }
    return MovieModuleError::cannotOpen;
}

std::expected<const MovieModule*, MovieModuleError> moduleOf(const std::expected<void*, LibraryModuleError>& entry)
{
    if (!entry) return std::unexpected(movieModuleError(entry.error()));
    // The entry arrives as an untyped address, so nothing here checks its signature: the module's
    // function must match MovieModuleEntry. An entry that returns null is reported as noEntry, as
    // a missing one is.
    const MovieModule* module = reinterpret_cast<MovieModuleEntry>(*entry)();
    if (!module) return std::unexpected(MovieModuleError::noEntry);
    return module;
}

} // namespace

std::filesystem::path movieModulePath() { return besideProgramLibraries("libCorvaneMovies.so"); }

std::expected<const MovieModule*, MovieModuleError> loadMovieModule(const std::filesystem::path& path)
{
    // Neither keeps the result nor publishes it, so movieModuleIfOpened() does not see a module
    // opened here.
    return moduleOf(openLibraryModule(path, movieModuleEntryName));
}

namespace {
std::atomic<const MovieModule*> openedModule = nullptr;
}

std::expected<const MovieModule*, MovieModuleError> movieModule()
{
    // Initialised by the first call, while concurrent callers wait for it. A failure is kept as
    // well: a library put in place later is not tried until the program restarts.
    static const std::expected<const MovieModule*, MovieModuleError> module = [] {
        auto opened = moduleOf(libraryModuleEntry(movieModulePath(), movieModuleEntryName));
        // Set on success only, so the pointer is null both before the first opening and after a
        // failed one.
        if (opened) openedModule = *opened;
        return opened;
    }();
    return module;
}

const MovieModule* movieModuleIfOpened()
{
    return openedModule.load();
}

AnimatedSnapshotFactoryMaker movieModuleAnimatedSnapshotFactoryMaker()
{
    // The library is opened when the returned function runs, not when it is obtained.
    return [](std::shared_ptr<const StillRenderer> renderer, const SnapshotAttributes& attributes,
              const AnimationAttributes& animationAttributes) -> std::shared_ptr<AnimatedSnapshotFactoryInterface> {
        const auto module = movieModule();
        if (!module) return nullptr;
        return (*module)->makeAnimatedSnapshotFactory(std::move(renderer), attributes, animationAttributes);
    };
}

ExportJobExporterFactory movieModuleExportJobExporterFactory()
{
    return [](SnapshotContent content, SnapshotAttributes snapshotAttributes, AnimationAttributes animationAttributes,
              MovieAttributes movieAttributes, SnapshotFormat format,
              wren::Size size) -> std::shared_ptr<ExportJobExporter> {
        const auto module = movieModule();
        if (!module) {
            wren::AppLogger::error(module.error(), "movieModuleExportJobExporterFactory()", __LINE__);
            return nullptr;
        }
        return (*module)->makeExportJobExporter(std::move(content), std::move(snapshotAttributes), animationAttributes,
                                                std::move(movieAttributes), format, size);
    };
}

} // namespace corvane
