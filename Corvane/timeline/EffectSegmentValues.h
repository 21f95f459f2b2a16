#pragma once

// The parameters of the effects edited on the preview, read from and written into a segment's
// EffectSettings: a zoom's and a focus's rectangle, a move's rectangle and path. Rectangles and
// points are normalised to the video (0…1 on each axis, y up).

#include "commons/geometry/Point.h"
#include "commons/geometry/Rect.h"

#include <vector>

namespace corvane {

class EffectSettings;

struct ZoomEffectValues {
    wren::Rect rectValue{0.25, 0.25, 0.5, 0.5};

    // The first rectangle; the default one when there is none.
    static ZoomEffectValues read(const EffectSettings& effect);
    // Writes the rectangle as the effect's only one.
    void write(EffectSettings& effect) const;
};

struct MoveEffectValues {
    wren::Rect rectValue{0.25, 0.25, 0.5, 0.5};
    std::vector<wren::Point> pointsValues{{0.25, 0.25}, {0.5, 0.5}};

    // The first rectangle and the points, when the effect has both; the defaults of a new move
    // otherwise.
    static MoveEffectValues read(const EffectSettings& effect);
    void write(EffectSettings& effect) const;
};

struct FocusEffectValues {
    wren::Rect rectValue{0.25, 0.25, 0.5, 0.5};
    double dimmedValue = 0.5;
    double cornerRadius = 0.0;

    static FocusEffectValues read(const EffectSettings& effect);
    // The rectangle, and always both numbers.
    void write(EffectSettings& effect) const;
};

// Keeps a move's rectangle and path together after the value `identifier` changed (0: the
// rectangle, 1: the path): every point is kept where the rectangle centred on it stays inside the
// video, then the first point goes to the rectangle's centre (0), or the rectangle is centred on
// the first point (1). Other identifiers only keep the points inside.
void keepMoveConsistent(MoveEffectValues& values, int identifier);

} // namespace corvane
