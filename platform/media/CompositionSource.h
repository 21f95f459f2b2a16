#pragma once

#include "platform/media/TimeRange.h"
#include "platform/media/TrackId.h"

#include <filesystem>

namespace corvane {

// Where the media of a composition segment comes from: one track of a media file. The
// composition only refers to it; opening and decoding the file is the readers' business.
struct CompositionSource {
    std::filesystem::path assetPath;
    TrackId trackId = invalidTrackId;
    // The times the source track covers, when known (invalid when not); ranges taken from the
    // source must then lie within it. A track need not start at zero.
    TimeRange timeRange = TimeRange::invalid();

    bool operator==(const CompositionSource&) const = default;
};

} // namespace corvane
