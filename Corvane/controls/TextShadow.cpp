/*
 * Builds a drop shadow without a parent; until a widget takes it, the caller must delete it.
 */
#include "Corvane/controls/TextShadow.h"

#include <QGraphicsDropShadowEffect>

namespace corvane {

QGraphicsEffect* makeTextShadow()
{
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setColor(Qt::black);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(2);
    return shadow;
}

} // namespace corvane
