#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <string>

#include <signal.h>
#include <sys/prctl.h>

namespace corvane::testing {

// An X server of the test's own, stopped when the object goes away. Xvfb picks a free display
// number itself and tells it on its standard output, so tests running side by side never meet.
class VirtualDisplay {
public:
    // The screen as Xvfb takes it: width x height x depth; more arguments of Xvfb's own (such as
    // "-extension", "RECORD" to turn an extension off).
    explicit VirtualDisplay(const QString& screen = "640x480x24", const QStringList& serverArguments = {})
    {
        server_.setProcessChannelMode(QProcess::SeparateChannels);
        // A test process killed from outside (a time limit) takes its server with it.
        server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // -noreset: by default the server resets when its last client leaves, and a test that
        // connects just after a helper program (setxkbmap, xclip) has left is refused meanwhile.
        server_.start("Xvfb", QStringList{"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"} +
                                  serverArguments);
        if (!server_.waitForStarted(10000)) return;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000)) number += server_.readAllStandardOutput();
        if (number.trimmed().isEmpty()) {
            server_.waitForFinished(1000);
            failure_ = QString::fromLocal8Bit(server_.readAllStandardError());
            return;
        }
        name_ = ":" + QString::fromLatin1(number.trimmed());
    }
    ~VirtualDisplay()
    {
        server_.terminate();
        if (!server_.waitForFinished(5000)) server_.kill();
        server_.waitForFinished(2000);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ready() const { return !name_.isEmpty() && server_.state() == QProcess::Running; }
    // What the server said when it did not start, for the test's failure message.
    std::string failure() const { return failure_.toStdString(); }
    // Ends the server at once, as a crash of it would: every client's connection breaks.
    void kill()
    {
        server_.kill();
        server_.waitForFinished(5000);
    }
    // The DISPLAY value, such as ":93".
    const QString& name() const { return name_; }

    // The test's environment with DISPLAY naming this server.
    QProcessEnvironment environment() const
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", name_);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        return environment;
    }

    // Runs a program against this server and gives its standard output.
    QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        process.write(input);
        process.closeWriteChannel();
        process.waitForFinished(20000);
        return process.readAllStandardOutput();
    }

    // Two monitors side by side, as "xrandr --setmonitor" makes them: the left one on the
    // screen's output, the right one on none. Whether the server lists both.
    bool splitIntoTwoMonitors(int monitorWidth, int height) const
    {
        const QString size = QStringLiteral("%1/100x%2/100").arg(monitorWidth).arg(height);
        run("xrandr", {"--setmonitor", "LEFT", size + "+0+0", "screen"});
        run("xrandr", {"--setmonitor", "RIGHT", size + QStringLiteral("+%1+0").arg(monitorWidth), "none"});
        return run("xrandr", {"--listmonitors"}).contains("Monitors: 2");
    }

private:
    QString name_;
    QString failure_;
    QProcess server_;
};

} // namespace corvane::testing
