#pragma once

#include <string_view>

namespace corvane {

// Receives one error line of a media library, without its line end.
using MediaLibraryErrorSink = void (*)(std::string_view line);

// FFmpeg prints its encoder, filter and warning lines on standard error, so that they would
// reach a user's terminal. From the first call on, FFmpeg's messages at error level and above go
// to the sink instead; its warnings and information are dropped. Call it once at start-up, before other threads run and
// before any media work; later calls change nothing.
void routeMediaLibraryErrors(MediaLibraryErrorSink sink);

// Gives a line of our own media code to the same sink, for what FFmpeg no longer reports itself
// because we read around it (a file cut short); dropped while no sink is set.
void reportMediaLibraryError(std::string_view line);

} // namespace corvane
