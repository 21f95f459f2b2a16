#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::testing {

// A PulseAudio server of the test's own, with one null sink whose monitor source serves as a
// microphone. While it lives, PULSE_SERVER in the test's environment names its socket, so that
// every client of the process (and the programs it runs) talks to it and to nothing else. The
// destructor stops it, removes its folder and restores PULSE_SERVER.
class PulseAudioServer {
public:
    static constexpr const char* sinkName = "corvane_test_sink";
    static constexpr const char* sinkDescription = "Corvane Test Sink";

    PulseAudioServer()
    {
        if (const char* previous = std::getenv("PULSE_SERVER")) previousServer_ = previous;
        if (!folder_.isValid()) return;
        const QString socket = folder_.filePath("native");
        address_ = "unix:" + socket;

        QDir(folder_.path()).mkpath("runtime");
        QDir(folder_.path()).mkpath("state");
        auto environment = QProcessEnvironment::systemEnvironment();
        // Cookie, state and runtime files all go to the private folder.
        environment.insert("HOME", folder_.path());
        environment.insert("XDG_RUNTIME_DIR", folder_.filePath("runtime"));
        environment.insert("PULSE_RUNTIME_PATH", folder_.filePath("runtime"));
        environment.insert("PULSE_STATE_PATH", folder_.filePath("state"));
        environment.remove("PULSE_SERVER");
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        server_.setProcessEnvironment(environment);
        // Its log is kept for a failing test to show.
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(folder_.filePath("server.log"), QIODevice::Append);
        ::setenv("PULSE_SERVER", address_.toUtf8().constData(), 1);
        launch();
    }

    ~PulseAudioServer()
    {
        resume();
        for (auto& player : players_) stopProcess(*player);
        stopProcess(server_);
        if (previousServer_) ::setenv("PULSE_SERVER", previousServer_->c_str(), 1);
        else ::unsetenv("PULSE_SERVER");
    }
    PulseAudioServer(const PulseAudioServer&) = delete;
    PulseAudioServer& operator=(const PulseAudioServer&) = delete;

    bool ready() const { return ready_ && server_.state() == QProcess::Running; }
    // Ends the server at once, as a crash does: its clients lose their connections.
    void kill()
    {
        server_.kill();
        server_.waitForFinished(5000);
    }
    // Ends the server at once and starts it again on the same socket, as a user who restarts it:
    // its clients lose their connections, and new ones reach the new server at the same address.
    // Whether the new one answers.
    bool restart()
    {
        kill();
        launch();
        return ready();
    }
    // Stops the server without ending it, as a server that hangs: its clients stay connected and
    // wait for answers until resume().
    void pause() { signal(SIGSTOP); }
    void resume() { signal(SIGCONT); }
    qint64 processId() const { return server_.processId(); }
    // The PULSE_SERVER value, such as "unix:/tmp/.../native".
    const QString& address() const { return address_; }
    static QString monitorSourceName() { return QString(sinkName) + ".monitor"; }
    QString log() const
    {
        QFile file(folder_.filePath("server.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QProcessEnvironment environment() const
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PULSE_SERVER", address_);
        return environment;
    }

    // Runs pactl against this server and gives its standard output; none when it fails.
    std::optional<QByteArray> pactl(const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start("pactl", arguments);
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(2000);
            return std::nullopt;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
        return process.readAllStandardOutput();
    }

    // Loads a module; its index, or none.
    std::optional<int> loadModule(const QString& name, const QStringList& arguments = {}) const
    {
        bool ok = false;
        const int index = pactl(QStringList{"load-module", name} + arguments).value_or("").trimmed().toInt(&ok);
        return ok ? std::optional(index) : std::nullopt;
    }
    bool unloadModule(int index) const { return pactl({"unload-module", QString::number(index)}).has_value(); }

    // Plays a sine tone into the sink until the server goes, so that its monitor hears it.
    // Whether the player started and reached the server within a few seconds.
    bool playTone(int frequency = 440)
    {
        auto player = std::make_unique<QProcess>();
        player->setProcessEnvironment(environment());
        player->setStandardOutputFile(QProcess::nullDevice());
        player->setStandardErrorFile(folder_.filePath("player.log"));
        player->start("ffmpeg", {"-nostdin", "-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                                 QString("sine=frequency=%1:sample_rate=48000").arg(frequency), "-ac", "2", "-f",
                                 "pulse", "-device", sinkName, "corvane test tone"});
        if (!player->waitForStarted(10000)) return false;
        players_.push_back(std::move(player));
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(100)) {
            if (players_.back()->state() != QProcess::Running) return false;
            if (!pactl({"list", "short", "sink-inputs"}).value_or("").trimmed().isEmpty()) return true;
        }
        return false;
    }

private:
    void launch()
    {
        ready_ = false;
        const QString socket = folder_.filePath("native");
        server_.start("pulseaudio",
                      {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
                       "--log-target=stderr", "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                       "-L",
                       QString("module-null-sink sink_name=%1 sink_properties='device.description=\"%2\"'")
                           .arg(sinkName, sinkDescription)});
        if (!server_.waitForStarted(10000)) return;
        // Answering pactl means the socket and the sink are there.
        for (QDeadlineTimer deadline(15000); !deadline.hasExpired(); QThread::msleep(100)) {
            if (server_.state() != QProcess::Running) return;
            if (pactl({"list", "short", "sinks"}).value_or("").contains(sinkName)) {
                ready_ = true;
                return;
            }
        }
    }

    void signal(int number)
    {
        if (server_.state() == QProcess::Running) ::kill(pid_t(server_.processId()), number);
    }

    static void stopProcess(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning) return;
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
        process.waitForFinished(2000);
    }

    QTemporaryDir folder_;
    QString address_;
    QProcess server_;
    std::vector<std::unique_ptr<QProcess>> players_;
    std::optional<std::string> previousServer_;
    bool ready_ = false;
};

} // namespace corvane::testing
