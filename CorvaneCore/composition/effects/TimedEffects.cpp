#include "CorvaneCore/composition/effects/TimedEffects.h"

#include "CorvaneCore/composition/effects/AppearEffect.h"

namespace corvane {

std::unique_ptr<EffectProtocol> makeTimedEffect(const EffectAttributes& attributes, const MediaSize& renderSize,
                                                std::shared_ptr<const Metadata>)
{
    if (attributes.effectName == "appear") return std::make_unique<AppearEffect>(attributes, renderSize);
    if (attributes.effectName == "disappear") return std::make_unique<DisappearEffect>(attributes, renderSize);
    return nullptr;
}

} // namespace corvane
