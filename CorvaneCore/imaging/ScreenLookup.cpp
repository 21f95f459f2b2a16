/*
 * Compares names case-sensitively and hands out pointers to screens that Qt owns, so callers must
 * not delete them or keep them after a screen is removed.
 */
#include "CorvaneCore/imaging/ScreenLookup.h"

#include <QGuiApplication>
#include <QScreen>

namespace corvane {

QScreen* screenNamed(const QString& name)
{
    if (name == QStringLiteral("mainscreen")) return QGuiApplication::primaryScreen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        if (screen->name() == name) return screen;
    return nullptr;
}

} // namespace corvane
