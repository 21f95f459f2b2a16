#pragma once

class QGraphicsEffect;

namespace corvane {

// The small black shadow under light text on coloured rows: offset (1, 1), blur 2. The widget
// given it owns it.
QGraphicsEffect* makeTextShadow();

} // namespace corvane
