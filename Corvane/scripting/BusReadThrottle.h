#pragma once

#include <QDBusConnection>

namespace corvane {

// libdbus stops reading a connection while the messages it has read and that are still held pass
// 63 MiB, and reads again once enough of them are released. QtDBus releases a call's message on
// the thread that answered it, so a connection that served one large call (or a few queued ones)
// from the GUI thread is told there to read again, which its socket notifier, living on the bus
// thread, refuses: the connection never reads again, and the program is cut off the bus.
// Lifting the throttle keeps the connection reading whatever callers send; what is queued for it
// is bounded by the bus itself, and each message by the protocol's 128 MiB.
void liftBusReadThrottle(const QDBusConnection& connection);

} // namespace corvane
