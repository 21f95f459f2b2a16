/*
 * Gives each way of failing to open the movie module a short description and a longer reason with,
 * where there is one, a remedy.
 */
#include "CorvaneCore/movies/MovieModuleError.h"

namespace corvane {

std::string errorDescription(MovieModuleError error)
{
    switch (error) {
    case MovieModuleError::notFound: return "The movie module is missing.";
    case MovieModuleError::cannotOpen: return "The movie module could not be loaded.";
    case MovieModuleError::noEntry: return "The movie module is not a module of this version.";
    }
    // Reached only by a value outside the enumerators, which is described like cannotOpen. A new
    // enumerator would also end here until it has its own case.
    return "The movie module could not be loaded.";
}

std::optional<std::string> errorFailureReason(MovieModuleError error)
{
    switch (error) {
    case MovieModuleError::notFound:
        return "Movies, recordings, cameras and animated exports need libCorvaneMovies.so beside the "
               "program's other libraries. Build or install Corvane again.";
    case MovieModuleError::cannotOpen:
        return "A library that movies need (FFmpeg, PulseAudio or OpenCV) may be missing: run "
               "scripts/setup, or install Corvane again.";
    case MovieModuleError::noEntry:
        return "The file named libCorvaneMovies.so does not come from this build of Corvane.";
    }
    // Such a value has no reason to tell, so callers must be ready for an empty result.
    return std::nullopt;
}

} // namespace corvane
