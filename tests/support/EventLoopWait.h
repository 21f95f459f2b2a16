#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace corvane::testing {

// Runs the calling thread's events until the condition holds or the time is up; whether it held.
template <typename Condition>
bool waitFor(Condition condition, int timeoutMs = 5000)
{
    for (QDeadlineTimer deadline(timeoutMs); !condition();) {
        if (deadline.hasExpired()) return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs the calling thread's events for the time given.
inline void runEvents(int milliseconds)
{
    for (QDeadlineTimer deadline(milliseconds); !deadline.hasExpired(); QThread::msleep(1))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace corvane::testing
