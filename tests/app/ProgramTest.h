#pragma once

// The built program as a desktop starts it: under an X server and a session bus of the test's
// own, with a home of its own. The program is observed from outside: its windows, its files and
// its exit.

#include "Corvane/documents/CorvaneDocument.h"
#include "tests/support/AccessibleTree.h"
#include "tests/support/PrivateDesktopEnvironment.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11Windows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace corvane::testing {

inline const QString program = QStringLiteral(CORVANE_APP_PROGRAM);

inline QString textUrl(const QString& text)
{
    return "corvane:?text=" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(text.toUtf8().toBase64())));
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ready()) << "Xvfb did not start";
        ASSERT_TRUE(bus.ready()) << "dbus-daemon did not start";
        ASSERT_TRUE(windows.ready());
        QDir(home.path()).mkpath(".run");
        QFile::setPermissions(home.filePath(".run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        // What the screen showed when the test failed, for a look at it.
        if (HasFailure()) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            keepScreenshot(QStringLiteral("failed-%1.%2").arg(test->test_suite_name(), test->name()));
        }
        for (auto& process : processes) {
            if (process->state() == QProcess::NotRunning) continue;
            process->kill();
            process->waitForFinished(5000);
        }
    }

    QProcessEnvironment environment() const
    {
        auto environment = testing::privateDesktopEnvironment(display, busAddress, home);
        environment.insert("XDG_RUNTIME_DIR", home.filePath(".run"));
        environment.insert("CORVANE_LOG", "stderr");
        if (!temporaryFolder.isEmpty()) environment.insert("TMPDIR", temporaryFolder);
        if (accessibility) enableAccessibility(environment);
        // The sanitizers' options, and the test's own sound server when it started one.
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "PULSE_SERVER"})
            if (const QByteArray value = qgetenv(name); !value.isNull()) environment.insert(name, QString::fromLocal8Bit(value));
        // The test's own, over all of these.
        environment.insert(extraEnvironment);
        return environment;
    }

    // `inChild` runs in the new process before the program replaces it, as a shell's own set-up
    // would (signals ignored, say).
    QProcess& start(const QString& executable, const QStringList& arguments, const std::function<void()>& inChild = {})
    {
        auto& process = *processes.emplace_back(std::make_unique<QProcess>());
        process.setProcessEnvironment(environment());
        if (inChild) process.setChildProcessModifier(inChild);
        // Into a file: the test polls the X server rather than running an event loop for pipes.
        const QString errorFile = home.filePath(QStringLiteral("stderr-%1").arg(processes.size()));
        process.setStandardErrorFile(errorFile);
        process.setProperty("errorFile", errorFile);
        process.start(executable, arguments);
        process.waitForStarted(10000);
        return process;
    }

    // Waits for a mapped window of the process whose title passes the test.
    std::optional<TopLevelWindow> waitForWindow(const QProcess& process, const std::function<bool(const std::string&)>& title)
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            if (auto window = windows.mappedWindowOf(std::uint32_t(process.processId())); window && title(window->title))
                return window;
            QThread::msleep(50);
        }
        return std::nullopt;
    }
    std::optional<TopLevelWindow> waitForTitle(const QProcess& process, const std::string& expected)
    {
        return waitForWindow(process, [&](const std::string& title) { return title == expected; });
    }

    // Each document package the program saved, opened as the program opens it.
    void forEachSavedDocument(const std::function<void(CorvaneDocument&)>& visit) const
    {
        const QDir folder(home.filePath("data/com.wrenfold.Corvane/Corvane Documents"));
        for (const QString& name : folder.entryList({QStringLiteral("*.corvaneSnapshot")}, QDir::Dirs)) {
            CorvaneDocument document;
            document.setDocumentUrl(std::filesystem::path(folder.filePath(name).toStdString()));
            visit(document);
        }
    }

    // Waits until the program has written a document holding the text: what an opened URL's
    // text becomes.
    bool waitForTextDocument(const QProcess& process, const QString& text) const
    {
        for (const QDeadlineTimer deadline(20000); !deadline.hasExpired() && process.state() == QProcess::Running;
             QThread::msleep(50)) {
            bool found = false;
            forEachSavedDocument([&](CorvaneDocument& document) {
                const SnapshotContent content = document.resolvedContent();
                if (const auto* held = std::get_if<QString>(&content); held && *held == text) found = true;
            });
            if (found) return true;
        }
        return false;
    }

    // Waits until the running process shows no window.
    bool waitUntilHidden(const QProcess& process) const
    {
        for (QDeadlineTimer deadline(20000); windows.mappedWindowOf(std::uint32_t(process.processId())); QThread::msleep(50))
            if (deadline.hasExpired()) return false;
        return true;
    }

    // Starts the accessibility bus, which programs started from then on join. Only the tests that
    // look at the accessibility tree pay for it.
    AccessibilityBus& startAccessibility()
    {
        accessibility.emplace(busAddress, display.name());
        return *accessibility;
    }

    // Keeps what the screen shows as <name>.png in $CORVANE_SCREENSHOT_DIR, when that is set, for
    // a look at it.
    void keepScreenshot(const QString& name) const
    {
        if (const QByteArray shots = qgetenv("CORVANE_SCREENSHOT_DIR"); !shots.isEmpty())
            windows.screenshot().save(QDir(QString::fromLocal8Bit(shots)).filePath(name + ".png"));
    }

    // How long the program's GUI thread took to answer questions asked one after the other through
    // its accessible tree for the time: the typical (median) and the slowest answer; none when one
    // went unanswered. A GUI thread held up answers late, or not at all; a loaded machine delays
    // single answers of a free one.
    struct AnswerTimes {
        std::chrono::milliseconds typical, slowest;
    };
    static std::optional<AnswerTimes> answerTimes(const AccessibleTree& tree, const AccessibleNode& application,
                                              std::chrono::milliseconds during)
    {
        std::vector<std::chrono::milliseconds> times;
        for (const QDeadlineTimer end(during.count()); !end.hasExpired() || times.empty(); QThread::msleep(20)) {
            QElapsedTimer clock;
            clock.start();
            if (!tree.roleName(application)) return std::nullopt;
            times.emplace_back(clock.elapsed());
        }
        std::ranges::sort(times);
        return AnswerTimes{times[times.size() / 2], times.back()};
    }

    static bool finishes(QProcess& process)
    {
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit;
    }
    static std::string errors(const QProcess& process)
    {
        QFile file(process.property("errorFile").toString());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    // Variables of the test's own, over the private desktop's, for the programs started next.
    QProcessEnvironment extraEnvironment;
    VirtualDisplay display{"1280x800x24"};
    PrivateSessionBus bus;
    QString busAddress = bus.address();
    X11Windows windows{display.name().toStdString()};
    QTemporaryDir home;
    // The programs' TMPDIR when set; else they share the machine's.
    QString temporaryFolder;
    // Gone before the session bus it is registered on.
    std::optional<AccessibilityBus> accessibility;
    std::vector<std::unique_ptr<QProcess>> processes;
};

} // namespace corvane::testing
