#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>

namespace corvane {

// The length of a QuickTime or MPEG-4 file's whole top-level boxes when the file ends inside its
// last box, as a recording cut short by a crash does; none when the file is whole or is no such
// file. A fragment's header ('moof') whose data did not follow goes too. `size` is the stream's
// length in bytes.
std::optional<std::int64_t> wholeBoxesLength(std::istream& in, std::int64_t size);
std::optional<std::int64_t> wholeBoxesLength(const std::filesystem::path& file);

// Whether the file's whole top-level boxes hold a movie header and media data: a movie that
// plays, regular or written in fragments. What follows the last whole box is not read.
bool holdsMovieSamples(const std::filesystem::path& file);
// Both answer at once for a path that is no regular file or cannot be read: none, and false.

} // namespace corvane
