// The `corv` launcher. It links only the C and C++ run-times: help, the version and command lines
// that do not fit are answered here at once, and everything else runs in the tool's library,
// which brings Qt and the script engine and is opened only then.
#include "command-line/CommandExit.h"
#include "command-line/CorvCommands.h"
#include "command-line/CorvModuleEntry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Where the library is looked for: in the lib folder beside the program's folder (as the build
// lays them out), then in the build's own lib folder, for a program copied elsewhere.
std::vector<std::filesystem::path> libraryCandidates()
{
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) candidates.push_back(program.parent_path().parent_path() / "lib" / corvane::corvLibraryName);
    candidates.push_back(std::filesystem::path(CORVANE_LIBRARY_DIR) / corvane::corvLibraryName);
    return candidates;
}

// The first candidate that exists; the first one when none does, so that the loader's error names it.
std::filesystem::path libraryPath()
{
    const auto candidates = libraryCandidates();
    for (const auto& candidate : candidates)
        if (::access(candidate.c_str(), F_OK) == 0) return candidate;
    return candidates.front();
}

int cannotLoad()
{
    const char* reason = dlerror();
    std::fprintf(stderr, "Error: the tool's library could not be loaded: %s\n", reason ? reason : "unknown reason");
    return corvane::exitInternalError;
}

} // namespace

int main(int argc, char** argv)
{
    {
        corvane::CorvCommands commands;
        if (const auto answered = commands.parse(std::vector<std::string>(argv + 1, argv + argc))) return *answered;
    }
    // Into the global scope and bound lazily, as if the program had linked it: modules opened
    // later find Qt and our libraries already loaded, and start-up binds no more than before.
    void* library = dlopen(libraryPath().c_str(), RTLD_LAZY | RTLD_GLOBAL);
    if (!library) return cannotLoad();
    using Entry = int (*)(int, char**);
    const auto entry = reinterpret_cast<Entry>(dlsym(library, corvane::corvEntryName));
    if (!entry) return cannotLoad();
    return entry(argc, argv);
}
