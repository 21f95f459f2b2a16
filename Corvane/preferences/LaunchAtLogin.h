#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

namespace corvane {

// Launch at login is the desktop's autostart entry "com.wrenfold.Corvane.desktop" in
// $XDG_CONFIG_HOME/autostart ($HOME/.config when the variable is unset or relative), looked up at
// every call. The entry counts as enabled while it exists and neither hides itself (Hidden=true)
// nor is switched off by the desktop (X-GNOME-Autostart-enabled=false).
QString autostartFolder();
QString autostartEntryPath();

// The entry that starts the program at login.
QString autostartEntry(const QString& programPath);

bool isAutoLaunchEnabled();
// Writes (true) or removes (false) the entry for the running program; doing either twice changes
// nothing more. Failures are logged.
void setAutoLaunch(bool enabled);

// Posts "com.apple.loginItemsListDidChnage" on the distributed centre whenever the autostart
// entry is enabled or disabled, by this program or from outside it (a file manager, the desktop's
// settings, another instance).
class LoginItemsWatcher : public QObject {
    Q_OBJECT

public:
    explicit LoginItemsWatcher(QObject* parent = nullptr);

private:
    void rewatch();
    void folderChanged();

    QFileSystemWatcher watcher_;
    bool enabled_ = false;
};

} // namespace corvane
