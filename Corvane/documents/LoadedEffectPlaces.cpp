#include "Corvane/documents/LoadedSettings.h"

#include "Corvane/settings/EffectDefaults.h"

namespace corvane {
namespace {

void giveDefaultPlace(EffectAttributes& effect)
{
    if (effect.effectName == "zoom" || effect.effectName == "focus") {
        if (effect.rectValues.empty()) effect.rectValues.push_back(defaultEffectRect());
    } else if (effect.effectName == "move") {
        // The rectangle and the path are taken together: one without the other is a new move's.
        if (!effect.rectValues.empty() && !effect.pointValues.empty()) return;
        effect.rectValues.assign(1, defaultEffectRect());
        effect.pointValues = defaultMovePath();
    }
}

} // namespace

void giveEffectsTheirDefaultPlaces(SnapshotSettings& settings)
{
    if (!settings.movieAttributes) return;
    for (EffectAttributes& effect : settings.movieAttributes->effects) giveDefaultPlace(effect);
    for (EffectAttributes& effect : settings.movieAttributes->videoCommentAttributes.effects) giveDefaultPlace(effect);
}

} // namespace corvane
