/*
 * Copies a segment's start and duration into a fresh settings entry, so later edits leave it
 * alone.
 */
#include "Corvane/timeline/MovieTrackSegmentValues.h"

#include "Corvane/settings/EffectSettings.h"

namespace corvane {

std::shared_ptr<EffectSettings> MovieTrackSegmentValues::effectSettings() const
{
    auto effect = std::make_shared<EffectSettings>();
    effect->startTime = startTime;
    effect->duration = duration;
    return effect;
}

} // namespace corvane
