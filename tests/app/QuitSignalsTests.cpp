#include "Corvane/app/QuitSignals.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace corvane {
namespace {

constexpr const char* childVariable = "CORVANE_QUIT_SIGNALS_CHILD";

// In the child: the handlers in place, then the main thread stuck for a minute, as in a long open
// that never comes back to the event loop.
TEST(QuitSignals, StuckChild)
{
    if (!qEnvironmentVariableIsSet(childVariable)) GTEST_SKIP() << "run by AStuckMainThreadStillEndsAtTheFirstSignal";
    const QuitSignals watcher([] {});
    ASSERT_TRUE(watcher.installed());
    std::puts("stuck");
    std::fflush(stdout);
    QThread::sleep(60);
    FAIL() << "the signal did not end the process";
}

TEST(QuitSignals, AStuckMainThreadStillEndsAtTheFirstSignal)
{
    QProcess child;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childVariable, "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=QuitSignals.StuckChild"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray output;
    while (!output.contains("stuck") && child.waitForReadyRead(30000)) output += child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("stuck")) << output.toStdString();

    ::kill(pid_t(child.processId()), SIGTERM);
    // Well before the minute its main thread is stuck for.
    ASSERT_TRUE(child.waitForFinished(30000)) << "still running";
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "ended by the signal";
    EXPECT_EQ(child.exitCode(), SIGTERM);
}

// The main thread's events for at most a second, until the action has run.
void runEventsUntilQuit(const int& quits)
{
    for (int wait = 0; wait < 100 && quits == 0; ++wait) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

// A main thread that comes to the signal quits its own way: the watchdog leaves it alone.
TEST(QuitSignals, AnAnsweredSignalRunsTheActionAndEndsNothing)
{
    int quits = 0;
    const QuitSignals watcher([&] { ++quits; });
    ASSERT_TRUE(watcher.installed());
    std::raise(SIGTERM);
    runEventsUntilQuit(quits);
    EXPECT_EQ(quits, 1);
    // Past the time the watchdog would have waited.
    QThread::msleep(QuitSignals::answerTime.count() + 300);
    EXPECT_EQ(quits, 1);
}

// Each signal that asks a program to end, a logout's hang-up too, saves and quits the same way
// rather than killing the program with its changes unwritten.
TEST(QuitSignals, EachEndingSignalRunsTheAction)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        int quits = 0;
        const QuitSignals watcher([&] { ++quits; });
        ASSERT_TRUE(watcher.installed());
        std::raise(signal);
        runEventsUntilQuit(quits);
        EXPECT_EQ(quits, 1);
    }
}

} // namespace
} // namespace corvane
