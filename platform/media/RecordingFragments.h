#pragma once

#include "platform/media/MediaWriterError.h"

#include <expected>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

// A recording is written as a fragmented movie: a fragment about every second, each handed to
// the file as soon as it is cut. Whatever ends the program (a crash, kill -9), the file then
// holds a playable movie of everything up to its last whole fragment. The movie header waits
// for the first fragment, so that it carries the tracks' edit lists (the audio's priming).
std::vector<std::pair<std::string, std::string>> recordingFragmentOptions();

// Rewrites a finished fragmented recording as a regular movie, one sample table in its header:
// the same packets, times and time scales, as the file would be had it been written whole. The
// copy is made beside the file and takes its place only once it is whole, so a failure or a
// crash on the way leaves the fragmented file as it was.
std::expected<void, MediaWriterError> rewriteAsRegularMovie(const std::filesystem::path& file,
                                                            const std::string& muxerName);

} // namespace corvane
