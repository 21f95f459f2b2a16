/*
 * Gives a pick its mouse cursor in two steps: the type picks one of two camera pictures, with
 * anything other than record getting the snap one, and the picture is then wrapped as a cursor.
 */
#include "Corvane/recording/PickerCursors.h"

#include "Corvane/controls/ImageLookup.h"
#include "CorvaneCore/imaging/FatalError.h"

#include <QPixmap>

namespace corvane {

QImage cameraCursorImage(Selection::SelectionType type)
{
    const QString name = type == Selection::SelectionType::record ? QStringLiteral("cursor-camera-record")
                                                                  : QStringLiteral("cursor-camera-snap");
    // Both pictures are looked up on the first call, whichever type it asks for, and kept for
    // later calls.
    static const QImage record = image(QStringLiteral("cursor-camera-record"), QSizeF(32, 32));
    static const QImage snap = image(QStringLiteral("cursor-camera-snap"), QSizeF(32, 32));
    const QImage& picked = type == Selection::SelectionType::record ? record : snap;
    if (picked.isNull()) fatalError("cannot find image named '" + name.toStdString() + "'");
    return picked;
}

QCursor cameraCursor(Selection::SelectionType type)
{
    const QImage picture = cameraCursorImage(type);
    // A picture 32 pixels wide and high has its hot spot at (16, 16).
    return QCursor(QPixmap::fromImage(picture), picture.width() / 2, picture.height() / 2);
}

} // namespace corvane
