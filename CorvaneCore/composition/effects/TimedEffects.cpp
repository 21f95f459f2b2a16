/*
 * Maps an effect's name to a newly made effect object that the caller owns.
 */
#include "CorvaneCore/composition/effects/TimedEffects.h"

#include "CorvaneCore/composition/effects/AppearEffect.h"
#include "CorvaneCore/composition/effects/FocusEffect.h"
#include "CorvaneCore/composition/effects/FollowMouseEffect.h"
#include "CorvaneCore/composition/effects/MoveEffect.h"
#include "CorvaneCore/composition/effects/ZoomEffect.h"
#include "CorvaneCore/composition/effects/ZoomInEffect.h"
#include "CorvaneCore/composition/effects/ZoomOutEffect.h"

namespace corvane {

// The names are compared one by one, and the first match returns. An effect added here also needs
// its name listed in the header, since an unmatched name gives null instead of an error.
std::unique_ptr<EffectProtocol> makeTimedEffect(const EffectAttributes& attributes, const MediaSize& renderSize,
                                                std::shared_ptr<const Metadata> metadata,
                                                const RationalTime& movieStartTime)
{
    const std::string& name = attributes.effectName;
    if (name == "zoom") return std::make_unique<ZoomEffect>(attributes);
    if (name == "zoomin") return std::make_unique<ZoomInEffect>(attributes);
    if (name == "zoomout") return std::make_unique<ZoomOutEffect>(attributes);
    if (name == "appear") return std::make_unique<AppearEffect>(attributes, renderSize);
    if (name == "disappear") return std::make_unique<DisappearEffect>(attributes, renderSize);
    if (name == "move") return std::make_unique<MoveEffect>(attributes, renderSize);
    // Moving the metadata out is fine because this branch returns at once and no other one uses
    // it. A null pointer is accepted too: the effect's apply() then returns its input image.
    if (name == "followmouse") return std::make_unique<FollowMouseEffect>(attributes, std::move(metadata), renderSize,
                                                                        movieStartTime);
    if (name == "focus") return std::make_unique<FocusEffect>(attributes, renderSize);
    return nullptr;
}

} // namespace corvane
