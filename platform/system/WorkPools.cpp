/*
 * Creates two separate thread pools on first use and offers two ways to wait for them, one for
 * both pools alike and one that favours long work.
 */
#include "platform/system/WorkPools.h"

#include "platform/system/UsableProcessors.h"

#include <QDeadlineTimer>
#include <QThreadPool>

#include <algorithm>

namespace corvane {
namespace {

QThreadPool* makePool(const char* name, int threads)
{
    auto* pool = new QThreadPool;
    pool->setObjectName(QString::fromLatin1(name));
    pool->setMaxThreadCount(threads);
    return pool;
}

// One usable processor still gives 2 threads; eight give 8.
int poolThreads() { return static_cast<int>(std::max(2u, usableProcessors())); }

} // namespace

QThreadPool& renderPool()
{
    static QThreadPool* const pool = makePool("corvane.render", poolThreads());
    return *pool;
}

QThreadPool& longWorkPool()
{
    static QThreadPool* const pool = makePool("corvane.longWork", poolThreads());
    return *pool;
}

bool waitForWorkPools(std::chrono::milliseconds timeout)
{
    // Both waits share one deadline: of 500 ms, renders taking 300 leave 200 for long work. If the
    // renders time out, long work is not waited for.
    const QDeadlineTimer deadline(timeout);
    return renderPool().waitForDone(static_cast<int>(deadline.remainingTime())) &&
           longWorkPool().waitForDone(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
}

bool leaveWorkPools(std::chrono::milliseconds longWorkWait)
{
    renderPool().clear();
    const bool longWorkDone = longWorkPool().waitForDone(static_cast<int>(longWorkWait.count()));
    // A zero timeout only checks whether running renders ended during the long-work wait.
    return renderPool().waitForDone(0) && longWorkDone;
}

} // namespace corvane
