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
    if (!x11) return false;
    // Marked again at each showing: cheap, and a window made anew keeps its mark.
    markSharingNone(x11->connection(), std::uint32_t(window->winId()));
    return false;
}

} // namespace corvane
