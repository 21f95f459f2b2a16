#pragma once

#include <string>

namespace corvane {

// Why an edit of a composition or of one of its tracks was refused. A refused edit changes nothing.
enum class CompositionError {
    invalidTimeRange,     // not numeric, negative start or duration, or its end does not fit 64 bits
    invalidInsertionTime, // not numeric, or before zero
    outsideSourceRange,   // the source range reaches outside the known time range of its source
    negativeTrackId,      // a negative track id
    trackIdInUse,         // the composition already has a track with that id
};

std::string errorDescription(CompositionError error);

} // namespace corvane
