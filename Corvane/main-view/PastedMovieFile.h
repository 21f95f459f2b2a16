#pragma once

#include "CorvaneCore/movies/MovieModule.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace corvane {

// Why a file pasted or dropped under a movie's name makes no document.
struct PastedMovieFileError {
    enum class Reason {
        unreadable, // not a regular file, or reading it failed
        empty,      // it holds no byte
        tooLarge,   // a picture too large to be used
        soundOnly,  // a media file with sound and no picture
        notMovie,   // neither a movie, a picture nor a text
    };
    std::filesystem::path file;
    Reason reason;
};

std::string errorDescription(const PastedMovieFileError& error);
std::optional<std::string> errorFailureReason(const PastedMovieFileError& error);

// What the media reader finds in a file; none when it reads no media from it.
using MediaTracksProbe = std::function<std::optional<MovieModule::MediaTracks>(const std::filesystem::path& file)>;

// A file named as a movie ("mov", "mp4") is taken for what it holds, as if pasted as that: a
// picture gives a picture, a movie (a media file with a video track) the movie content of the
// file, and a UTF-8 text without nul characters a text. Reads the file: any thread, never the
// GUI thread.
std::expected<SnapshotContent, PastedMovieFileError> readPastedMovieFile(const std::filesystem::path& file,
                                                                         const MediaTracksProbe& probe);

} // namespace corvane
