#pragma once

#include "tests/support/VirtualDisplay.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace corvane::testing {

// The environment of a program started on a private desktop: its own home and XDG folders under
// `home`, the private X server and the given session bus, and nothing else of the caller's.
inline QProcessEnvironment privateDesktopEnvironment(const VirtualDisplay& display, const QString& busAddress,
                                                     const QTemporaryDir& home)
{
    QProcessEnvironment environment;
    environment.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
    environment.insert("LANG", "C.UTF-8");
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("DISPLAY", display.name());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    return environment;
}

} // namespace corvane::testing
