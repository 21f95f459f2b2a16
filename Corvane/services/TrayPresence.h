#pragma once

#include <QDBusServiceWatcher>
#include <QObject>

namespace corvane {

// Whether the desktop has a tray that shows status items: a StatusNotifierItem watcher on the
// session bus, or an XEmbed tray on the X screen. The watcher's name is followed through the
// bus's own notices, so that asking never waits on the bus; the X selection is asked at each
// call (one round trip), so that a tray that vanished is seen at once.
class TrayPresence : public QObject {
public:
    explicit TrayPresence(QObject* parent = nullptr);

    bool available() const;

    static constexpr const char* statusNotifierWatcher = "org.kde.StatusNotifierWatcher";

private:
    QDBusServiceWatcher watcher_;
    bool watcherOnBus_ = false;
};

// Whether a client owns the XEmbed tray selection (_NET_SYSTEM_TRAY_S<n>) of the application's
// default screen; false off X11.
bool xembedTrayRuns();

} // namespace corvane
