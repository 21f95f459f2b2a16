#pragma once

#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"

#include <QImage>
#include <QPainter>

namespace corvane::testing {

// An overlay picture of 200 × 200 whose outer shape is its middle (50, 50)–(150, 150): blue, with a
// transparent window (70, 70)–(130, 130) that is also the one inner shape.
inline SnapshotAttributes windowOverlayLook()
{
    QImage picture(200, 200, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::blue);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(70, 70, 60, 60, Qt::transparent);
    painter.end();

    SnapshotAttributes attributes;
    attributes.drawOverlay = true;
    attributes.overlayAttributes.image = Image(picture);
    attributes.overlayAttributes.outerShape = OverlayShape(wren::Rect(50, 50, 100, 100));
    attributes.overlayAttributes.innerShapes = {OverlayShape(wren::Rect(70, 70, 60, 60))};
    return attributes;
}

} // namespace corvane::testing
