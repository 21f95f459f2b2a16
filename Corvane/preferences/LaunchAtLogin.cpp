/*
 * Turns launch at login on by writing a desktop entry into the user's autostart folder and off by
 * deleting it. Whether it is on is read from that file each time, so edits by other programs count
 * too. LoginItemsWatcher follows the file and its folders, compares the state with the last one it
 * knew, and posts a notification when it flips.
 */
#include "Corvane/preferences/LaunchAtLogin.h"

#include "Corvane/preferences/LaunchAtLoginError.h"
#include "Corvane/services/DesktopEntries.h"
#include "Corvane/services/NotificationNames.h"
#include "commons/logging/AppLogger.h"
#include "commons/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace corvane {
namespace {

const QString entryFileName = QStringLiteral("com.wrenfold.Corvane.desktop");

// The value of a key of the [Desktop Entry] group, lower-cased; empty when absent.
QString desktopEntryValue(const QString& text, QStringView key)
{
    // Starts false so that keys before the first group header are ignored, like those of other
    // groups.
    bool inEntryGroup = false;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntryGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        // A position above 0 skips lines with no equals sign or no key. "Hidden = True" yields
        // "true" for Hidden, while "#Hidden=true" has the key "#Hidden" and does not match.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inEntryGroup && equals > 0 && QStringView(line).left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed().toLower();
    }
    return {};
}

} // namespace

QString autostartFolder()
{
    return XdgFolders::standard().configHome + QStringLiteral("/autostart");
}

QString autostartEntryPath()
{
    return autostartFolder() + QLatin1Char('/') + entryFileName;
}

QString autostartEntry(const QString& programPath)
{
    // With the enabled key true and no Hidden key, isAutoLaunchEnabled reads this text back as on.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Corvane\n"
                          "Exec=%1\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(desktopExecArgument(programPath));
}

bool isAutoLaunchEnabled()
{
    QFile file(autostartEntryPath());
    // A missing or unreadable entry counts as off. One that opens counts as on unless either key
    // below switches it off, so an entry with neither key is on.
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(file.readAll());
    return desktopEntryValue(text, u"Hidden") != QStringLiteral("true")
           && desktopEntryValue(text, u"X-GNOME-Autostart-enabled") != QStringLiteral("false");
}

void setAutoLaunch(bool enabled)
{
    const QString path = autostartEntryPath();
    if (!enabled) {
        // Checking for the file first keeps switching off twice from being logged as a failure.
        if (QFile::exists(path) && !QFile::remove(path))
            wren::AppLogger::error(LaunchAtLoginError::cannotRemoveEntry, "setAutoLaunch(_:)", __LINE__);
        return;
    }
    if (!QDir().mkpath(autostartFolder())) {
        wren::AppLogger::error("cannot retreive shared login intems list.");
        return;
    }
    // An entry already right is left alone; one switched off from outside is written again.
    const QByteArray text = autostartEntry(QCoreApplication::applicationFilePath()).toUtf8();
    // The whole content is compared, so an entry naming another program path is rewritten too.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text) return;
    // QSaveFile puts the text in place only on commit, so a failed write leaves the previous entry
    // as it was and readers do not meet half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        wren::AppLogger::error(LaunchAtLoginError::cannotWriteEntry, "setAutoLaunch(_:)", __LINE__);
}

LoginItemsWatcher::LoginItemsWatcher(QObject* parent) : QObject(parent), enabled_(isAutoLaunchEnabled())
{
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &LoginItemsWatcher::folderChanged);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &LoginItemsWatcher::folderChanged);
    rewatch();
}

// The entry, its folder and the folder above, as far as they exist: the autostart folder may
// come and go, and an edit in place changes the file without touching the folder.
void LoginItemsWatcher::rewatch()
{
    const QString folder = autostartFolder();
    const QStringList wanted{QFileInfo(folder).path(), folder, autostartEntryPath()};
    QStringList present;
    for (const QString& path : wanted)
        if (QFileInfo::exists(path)) present << path;
    const QStringList watched = watcher_.files() + watcher_.directories();
    // QFileSystemWatcher stops following a file that is removed or replaced, as a commit in
    // setAutoLaunch does. Such a path is present but no longer watched, and the loop below adds it
    // again.
    for (const QString& path : watched)
        if (!present.contains(path)) watcher_.removePath(path);
    for (const QString& path : present)
        if (!watched.contains(path)) watcher_.addPath(path);
}

void LoginItemsWatcher::folderChanged()
{
    // Watching is renewed before the state is read, so a change just after the reading still
    // raises a signal.
    rewatch();
    const bool enabled = isAutoLaunchEnabled();
    // One save can signal for both file and folder, and the folder above also changes for
    // unrelated reasons. Only a switch between on and off is passed on.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    wren::NotificationCenter::distributedCenter().post(NotificationName::loginItemsListDidChnage);
}

} // namespace corvane
