#pragma once

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>

namespace corvane::testing {

// A message bus of the test's own, stopped when the object goes away. Nothing can be started
// on demand on it: a service is there only when the test registers it. Clients join through
// connect(), which gives a new, private connection each time, so that a test can play both the
// application and the desktop services it talks to.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        if (!folder_.isValid()) return;
        QFile config(folder_.filePath("bus.conf"));
        if (!config.open(QIODevice::WriteOnly)) return;
        config.write(QString("<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:dir=%1</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context='default'>\n"
                             "    <allow send_destination='*' eavesdrop='true'/>\n"
                             "    <allow eavesdrop='true'/>\n"
                             "    <allow own='*'/>\n"
                             "  </policy>\n"
                             // The desktop's session bus takes messages of any size the protocol allows,
                             // and as many calls awaiting their replies as its own configuration does.
                             "  <limit name='max_incoming_bytes'>1000000000</limit>\n"
                             "  <limit name='max_outgoing_bytes'>1000000000</limit>\n"
                             "  <limit name='max_message_size'>1000000000</limit>\n"
                             "  <limit name='max_replies_per_connection'>50000</limit>\n"
                             "</busconfig>\n")
                         .arg(folder_.path())
                         .toUtf8());
        config.close();
        daemon_.setStandardErrorFile(folder_.filePath("daemon.log"));
        daemon_.start("dbus-daemon", {"--config-file=" + config.fileName(), "--print-address", "--nofork"});
        if (!daemon_.waitForStarted(10000)) return;
        QByteArray line;
        while (!line.contains('\n') && daemon_.waitForReadyRead(10000)) line += daemon_.readAllStandardOutput();
        address_ = QString::fromUtf8(line).trimmed();
    }
    ~PrivateSessionBus()
    {
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) daemon_.kill();
        daemon_.waitForFinished(2000);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool ready() const { return !address_.isEmpty() && daemon_.state() == QProcess::Running; }
    // The DBUS_SESSION_BUS_ADDRESS value.
    const QString& address() const { return address_; }

    // A new connection to the bus, closed with the bus.
    QDBusConnection connect()
    {
        static std::atomic<int> counter = 0;
        const QString name = QString("corvane-test-bus-%1").arg(counter++);
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

} // namespace corvane::testing
