#pragma once

namespace corvane {

// The file formats movies are written in.
enum class MovieContainer { quickTime, mpeg4 };

} // namespace corvane
