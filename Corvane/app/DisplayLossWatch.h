#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace corvane {

// Qt's X11 platform ends the process (exit status 1) as soon as it finds its connection to the
// display broken, when the X server has gone or the session has ended: no quit, no event and no
// signal comes first, only a warning. The watch hears that warning and runs the action there, on
// the main thread, before the process ends. The action must not run the event loop, which would
// end the process at once. One watch at a time; every message still reaches the message handler
// that was in place before, which comes back when the watch goes.
class DisplayLossWatch {
public:
    explicit DisplayLossWatch(std::function<void()> action);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

    // Whether a message is the platform's word that the connection to the display broke.
    static bool tellsDisplayLoss(QtMsgType type, const QString& message);

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);
};

} // namespace corvane
