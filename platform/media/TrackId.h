#pragma once

#include <cstdint>

namespace corvane {

// The persistent id of a track in an asset or a composition. Ids are positive; 0 is no track.
using TrackId = std::int32_t;
inline constexpr TrackId invalidTrackId = 0;

} // namespace corvane
