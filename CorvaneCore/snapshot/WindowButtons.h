#pragma once

#include "CorvaneCore/model/snapshot/IntermediateAttributes.h"
#include "commons/geometry/Geometry.h"

#include <QPainter>

namespace corvane {

// Draws the window buttons of the type in the button band (canvas coordinates, y upward).
// macos: three circles of diameter height − 8, centred on the band's height, starting at its
// left edge and 4/3 of a diameter apart: red "#ff5e5a", yellow "#fdbb44", green "#10c74f". A
// band not higher than 8 has no room for them and shows nothing. close: the band shows no mark.
void drawWindowButtons(QPainter& painter, ButtonAttributes::ButtonType type, const wren::Rect& band);

} // namespace corvane
