/*
 * Gives the sentence that describes why a composition edit was refused.
 */
#include "platform/media/CompositionError.h"

namespace corvane {

std::string errorDescription(CompositionError error)
{
    switch (error) {
    case CompositionError::invalidTimeRange: return "The time range is not valid.";
    case CompositionError::invalidInsertionTime: return "The insertion time is not valid.";
    case CompositionError::outsideSourceRange: return "The time range lies outside its source.";
    case CompositionError::negativeTrackId: return "The track id is negative.";
    case CompositionError::trackIdInUse: return "The track id is already in use.";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // about an enumerator that has no text.
    return "The composition could not be changed.";
}

} // namespace corvane
