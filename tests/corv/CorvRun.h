#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <optional>
#include <string>
#include <utility>

namespace corvane::testing {

// What one run of the tool left behind.
struct CorvResult {
    bool exited = false; // ended on its own, in time, without a crash
    int status = -1;
    QByteArray standardOutput;
    QString standardError;

    std::string out() const { return standardOutput.toStdString(); }
    std::string err() const { return standardError.toStdString(); }
};

// One run of the built corv program, set up as a user would start it: arguments, environment,
// working folder and standard input. Every wait has a time limit; a run that outlives it is
// killed and reported as not exited.
class CorvRun {
public:
    static QString program() { return QStringLiteral(CORVANE_RUNTIME_DIR "/corv"); }

    // A user's terminal without an X display: a search path, a locale, and a home and run-time
    // folder of the test's own. Nothing of the test's environment (its Qt platform, its log
    // setting) leaks in.
    static QProcessEnvironment userEnvironment(const QString& home)
    {
        QProcessEnvironment environment;
        environment.insert("PATH", "/usr/local/bin:/usr/bin:/bin");
        environment.insert("LANG", "C.UTF-8");
        environment.insert("HOME", home);
        QDir(home).mkpath(".run");
        QFile::setPermissions(home + "/.run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", home + "/.run");
        // A sanitized build's settings (suppressions, leak checks) reach the program as they
        // reach the tests.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const QByteArray value = qgetenv(name); !value.isNull()) environment.insert(name, QString::fromLocal8Bit(value));
        return environment;
    }

    explicit CorvRun(QStringList arguments) : arguments_(std::move(arguments)) {}

    // Another copy of the program to run.
    CorvRun& withProgram(const QString& program)
    {
        program_ = program;
        return *this;
    }
    CorvRun& in(const QString& workingDirectory)
    {
        workingDirectory_ = workingDirectory;
        return *this;
    }
    CorvRun& with(const QProcessEnvironment& environment)
    {
        environment_ = environment;
        return *this;
    }
    CorvRun& input(const QByteArray& bytes)
    {
        input_ = bytes;
        return *this;
    }
    CorvRun& timeout(int milliseconds)
    {
        timeout_ = milliseconds;
        return *this;
    }
    // The largest file the run may write, as `ulimit -f` sets it: a disk that fills up.
    CorvRun& fileSizeLimit(rlim_t bytes)
    {
        fileSizeLimit_ = bytes;
        return *this;
    }

    CorvResult run() const
    {
        QProcess process;
        process.setProgram(program_);
        process.setArguments(arguments_);
        process.setProcessEnvironment(environment_);
        if (!workingDirectory_.isEmpty()) process.setWorkingDirectory(workingDirectory_);
        if (fileSizeLimit_) {
            process.setChildProcessModifier([limit = *fileSizeLimit_] {
                const rlimit size{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &size);
            });
        }
        process.start();
        CorvResult result;
        if (!process.waitForStarted(timeout_)) {
            result.standardError = "corv did not start: " + process.errorString();
            return result;
        }
        process.write(input_);
        process.closeWriteChannel();
        const bool finished = process.waitForFinished(timeout_);
        if (!finished) {
            process.kill();
            process.waitForFinished(5000);
        }
        result.exited = finished && process.exitStatus() == QProcess::NormalExit;
        result.status = process.exitCode();
        result.standardOutput = process.readAllStandardOutput();
        result.standardError = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

private:
    QString program_ = program();
    QStringList arguments_;
    QProcessEnvironment environment_;
    QString workingDirectory_;
    QByteArray input_;
    int timeout_ = 60000;
    std::optional<rlim_t> fileSizeLimit_;
};

} // namespace corvane::testing
