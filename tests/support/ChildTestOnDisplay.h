#pragma once

#include "tests/support/VirtualDisplay.h"

#include <QCoreApplication>
#include <QProcess>

namespace corvane::testing {

// Runs one test of this test program again in a child process on the display, on the xcb
// platform, with `childVariable` set so that the child test knows it is the one to run. Gives the
// child's output; `passed` tells whether it ran and passed.
struct ChildTestRun {
    bool passed = false;
    QByteArray output;
};

inline ChildTestRun runChildTestOnDisplay(const VirtualDisplay& display, const char* childVariable,
                                          const QString& testName, int timeoutMs)
{
    QProcess child;
    auto environment = display.environment();
    environment.insert(childVariable, "1");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + testName});
    const bool finished = child.waitForFinished(timeoutMs);
    ChildTestRun run;
    run.output = child.readAll();
    run.passed = finished && child.exitCode() == 0 && run.output.contains("[  PASSED  ] 1 test");
    return run;
}

} // namespace corvane::testing
