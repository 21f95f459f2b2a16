#include "Corvane/scripting/BusReadThrottle.h"

#include <dbus/dbus.h>

#include <limits>

namespace corvane {

void liftBusReadThrottle(const QDBusConnection& connection)
{
    // QtDBus's connection is libdbus's; the call takes the connection's own lock.
    if (auto* bus = static_cast<DBusConnection*>(connection.internalPointer()))
        dbus_connection_set_max_received_size(bus, std::numeric_limits<long>::max());
}

} // namespace corvane
