#pragma once

#include "platform/media/MovieContainer.h"

#include <optional>
#include <string_view>

namespace corvane {

// The output format of a snapshot build.
enum class SnapshotFormat { png, gif, apng, mov, mp4 };

// "png", "gif", "png" (an animated PNG keeps the PNG extension), "mov", "mp4".
std::string_view fileExtension(SnapshotFormat format);
// The movie container of the movie formats; none for the image formats.
std::optional<MovieContainer> avFileType(SnapshotFormat format);

} // namespace corvane
