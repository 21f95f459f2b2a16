#include "Corvane/app/SharingNoneWindows.h"

#include "platform/capture/WindowInfo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace corvane {

void SharingNoneWindows::install(QCoreApplication& application)
{
    application.installEventFilter(new SharingNoneWindows(&application));
}

bool SharingNoneWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || window->parent()) return false;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers as X11 without a connection.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    // Marked again at each showing: cheap, and a window made anew keeps its mark.
    markSharingNone(connection, std::uint32_t(window->winId()));
    return false;
}

} // namespace corvane
