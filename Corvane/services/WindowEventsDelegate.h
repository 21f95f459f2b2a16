#pragma once

#include <QEvent>
#include <QObject>

#include <cstdint>

namespace corvane {

// One event on its way to a widget of the main window. `pressNumber` counts the mouse presses the
// window has seen: the events of one drag share it, as they share their press.
struct WindowEvent {
    QObject* receiver;
    QEvent* event;
    std::uint64_t pressNumber;
};

// Sees every event of the main window before and after it is dispatched.
class WindowEventsDelegate {
public:
    virtual ~WindowEventsDelegate() = default;
    virtual void windowWillSendEvent(const WindowEvent& event) = 0;
    virtual void windowDidSendEvent(const WindowEvent& event) = 0;
};

} // namespace corvane
