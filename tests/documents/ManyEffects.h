#pragma once

#include "CorvaneCore/model/movie/MovieAttributes.h"

namespace corvane::testing {

// A movie's attributes holding `count` zooms of one tick each, one after another. A few thousand
// make a package whose settings are read away from the GUI thread.
inline MovieAttributes manyZooms(int count)
{
    MovieAttributes movie;
    for (int index = 0; index < count; ++index) {
        EffectAttributes effect;
        effect.effectName = "zoom";
        effect.startTime = {double(index), 600};
        effect.duration = {1, 600};
        effect.rectValues = {wren::Rect{0.25, 0.25, 0.5, 0.5}};
        movie.effects.push_back(effect);
    }
    return movie;
}

} // namespace corvane::testing
