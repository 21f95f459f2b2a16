#pragma once

// Modules of our own: shared libraries laid beside the programs' libraries that no program links,
// opened when what they do is first needed, so that a program never waits at start for the
// libraries they bring. Each hands out what it does through one C function, its entry.

#include <expected>
#include <filesystem>
#include <string_view>

namespace corvane {

// Why a module's entry could not be reached.
enum class LibraryModuleError {
    notFound,   // no file at the path
    cannotOpen, // the dynamic loader refused it (a library it needs is missing, a symbol undefined)
    noEntry,    // the library has no such entry
};

// The path of a file beside the library that holds this function (beside the program where the
// libraries are linked into it).
std::filesystem::path besideProgramLibraries(std::string_view fileName);

// The entry of a module: the function of that name where the module is part of the process already
// (a program or test that links it), else the one of the module file at the path, which is then
// opened with every symbol bound and never closed. The reason is logged on a failure.
std::expected<void*, LibraryModuleError> libraryModuleEntry(const std::filesystem::path& path, const char* entryName);
// The same for the module file at the path only.
std::expected<void*, LibraryModuleError> openLibraryModule(const std::filesystem::path& path, const char* entryName);

} // namespace corvane
