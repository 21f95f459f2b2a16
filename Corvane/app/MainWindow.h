#pragma once

#include "Corvane/services/WindowEventsDelegate.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>

namespace corvane {

// The main window. The application hands it every event bound for one of its widgets, so that its
// events delegate hears the event before and after dispatch, even one that a filter swallows.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The delegate, held weakly: it is forgotten when the object is destroyed. The object must
    // implement WindowEventsDelegate; one that does not turns the hook off.
    void setWindowEventsDelegate(QObject* delegate) { windowEventsDelegate_ = delegate; }
    WindowEventsDelegate* windowEventsDelegate() const;

    // Dispatches the event through `dispatch` between the delegate's two calls; the result is
    // the dispatch's.
    bool sendEvent(QObject* receiver, QEvent* event, const std::function<bool()>& dispatch);

    // The main window whose events these are: the receiver's own, or the one holding its popover
    // or sheet; none for other windows.
    static MainWindow* owning(QObject* receiver);

private:
    QPointer<QObject> windowEventsDelegate_;
    std::uint64_t pressNumber_ = 0;
};

} // namespace corvane
