#include "Corvane/app/MainWindow.h"

namespace corvane {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    // The window itself never takes the keyboard focus; its editor does.
    setFocusPolicy(Qt::NoFocus);
}

WindowEventsDelegate* MainWindow::windowEventsDelegate() const
{
    return dynamic_cast<WindowEventsDelegate*>(windowEventsDelegate_.data());
}

bool MainWindow::sendEvent(QObject* receiver, QEvent* event, const std::function<bool()>& dispatch)
{
    if (event->type() == QEvent::MouseButtonPress) ++pressNumber_;
    // Held for the whole dispatch: a delegate destroyed meanwhile is not called afterwards.
    const QPointer<QObject> owner = windowEventsDelegate_;
    WindowEventsDelegate* delegate = windowEventsDelegate();
    if (!delegate) return dispatch();
    const WindowEvent windowEvent{receiver, event, pressNumber_};
    delegate->windowWillSendEvent(windowEvent);
    const bool result = dispatch();
    if (owner) delegate->windowDidSendEvent(windowEvent);
    return result;
}

MainWindow* MainWindow::owning(QObject* receiver)
{
    if (!receiver || !receiver->isWidgetType()) return nullptr;
    // Popovers and sheets are windows of their own, held by the main window: their events are its.
    for (QWidget* window = static_cast<QWidget*>(receiver)->window(); window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        if (auto* main = dynamic_cast<MainWindow*>(window)) return main;
    return nullptr;
}

} // namespace corvane
