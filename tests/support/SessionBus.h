#pragma once

#include <QProcess>
#include <QString>

namespace corvane::testing {

// A D-Bus session bus of the test's own, stopped when the object goes away, so that programs
// started by the test meet each other and nothing of the user's session.
class SessionBus {
public:
    SessionBus()
    {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!daemon_.waitForStarted(10000)) return;
        QByteArray line;
        while (!line.contains('\n') && daemon_.waitForReadyRead(10000)) line += daemon_.readAllStandardOutput();
        address_ = QString::fromUtf8(line.trimmed());
    }
    ~SessionBus()
    {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) daemon_.kill();
        daemon_.waitForFinished(2000);
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool ready() const { return !address_.isEmpty() && daemon_.state() == QProcess::Running; }
    // The DBUS_SESSION_BUS_ADDRESS value.
    const QString& address() const { return address_; }

private:
    QString address_;
    QProcess daemon_;
};

} // namespace corvane::testing
