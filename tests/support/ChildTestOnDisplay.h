#pragma once

#include "tests/support/VirtualDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

namespace corvane::testing {

// Runs one test of this test program again in a child process on the display, on the xcb
// platform, with `childVariable` set so that the child test knows it is the one to run. Gives the
// child's output; `passed` tells whether it ran and passed.
struct ChildTestRun {
    bool passed = false;
    QByteArray output;
};

// Waits for the child to end, however long a loaded machine makes it take, as long as it keeps
// saying something: a child silent for `silenceMs` (between its lines, which a long child test
// prints at each of its steps) is taken as hung, ended, and reported as such.
inline ChildTestRun runChildTestOnDisplay(const VirtualDisplay& display, const char* childVariable,
                                          const QString& testName, int silenceMs)
{
    QProcess child;
    auto environment = display.environment();
    environment.insert(childVariable, "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + testName});
    ChildTestRun run;
    bool finished = child.waitForStarted(silenceMs);
    for (QDeadlineTimer silence(silenceMs); finished && child.state() != QProcess::NotRunning;) {
        if (silence.hasExpired()) {
            finished = false;
            break;
        }
        child.waitForReadyRead(100);
        const QByteArray said = child.readAll();
        if (!said.isEmpty()) silence.setRemainingTime(silenceMs);
        run.output += said;
    }
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    run.output += child.readAll();
    if (!finished) run.output += "\n(the child said nothing for " + QByteArray::number(silenceMs / 1000) + " s and was ended)\n";
    run.passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                 run.output.contains("[  PASSED  ] 1 test");
    return run;
}

} // namespace corvane::testing
