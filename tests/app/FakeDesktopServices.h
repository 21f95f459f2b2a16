#pragma once

// The desktop's notification server and file manager as far as the application uses them, for a
// private session bus. Their calls are answered on whatever thread they live in.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <mutex>
#include <vector>

namespace corvane::testing {

struct NotifyCall {
    QString appName, summary, body;
    QStringList actions;
    QVariantMap hints;
};

// The desktop's notification server, as far as the application uses it.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    std::vector<NotifyCall> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

public slots:
    uint Notify(const QString& appName, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back({appName, summary, body, actions, hints});
        return nextId_++;
    }

private:
    mutable std::mutex mutex_;
    std::vector<NotifyCall> calls_;
    uint nextId_ = 41;
};

// The file manager: remembers what it was asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    std::vector<QStringList> shown() const
    {
        std::lock_guard lock(mutex_);
        return shown_;
    }

public slots:
    void ShowItems(const QStringList& uris, const QString&)
    {
        std::lock_guard lock(mutex_);
        shown_.push_back(uris);
    }

private:
    mutable std::mutex mutex_;
    std::vector<QStringList> shown_;
};

// Both, answering on a thread of their own on a session bus until the object goes.
class FakeDesktop {
public:
    ~FakeDesktop()
    {
        if (connection.isConnected()) {
            connection.unregisterObject("/org/freedesktop/Notifications");
            connection.unregisterObject("/org/freedesktop/FileManager1");
        }
        thread_.quit();
        thread_.wait();
    }

    // Takes the desktop's names on the bus of that connection; false when it cannot.
    bool publish(QDBusConnection busConnection)
    {
        connection = busConnection;
        if (!connection.isConnected()) return false;
        thread_.start();
        server.moveToThread(&thread_);
        fileManager.moveToThread(&thread_);
        return connection.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportAllSlots) &&
               connection.registerObject("/org/freedesktop/FileManager1", &fileManager, QDBusConnection::ExportAllSlots) &&
               connection.registerService("org.freedesktop.Notifications") &&
               connection.registerService("org.freedesktop.FileManager1");
    }

    QDBusConnection connection{QString()};
    FakeNotificationServer server;
    FakeFileManager fileManager;

private:
    QThread thread_;
};

} // namespace corvane::testing
