#pragma once

namespace corvane {

// What an update of a movie compositor did to its tracks (the numbers are stored as they are).
enum class MovieCompositionStatus { noCompositionChanges = 0, compositionChanged = 1 };

} // namespace corvane
