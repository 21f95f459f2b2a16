// The program's own pools as an ending program leaves them.
#include "platform/system/WorkPools.h"

#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Renders running at the end are not waited for and those queued never start; long work, which
// may be writing a file, is waited for.
TEST(WorkPoolsTest, LeavingDropsTheRendersAndWaitsForLongWork)
{
    QThreadPool& renders = renderPool();
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> running{0};
    const int threads = renders.maxThreadCount();
    for (int thread = 0; thread < threads; ++thread)
        renders.start([&running, released] {
            ++running;
            released.wait();
        });
    while (running.load() < threads) std::this_thread::yield();
    std::atomic<bool> queuedRan{false};
    renders.start([&queuedRan] { queuedRan = true; });
    std::atomic<bool> longWorkEnded{false};
    longWorkPool().start([&longWorkEnded] {
        std::this_thread::sleep_for(50ms);
        longWorkEnded = true;
    });

    EXPECT_FALSE(leaveWorkPools(5min)) << "the renders still run";
    EXPECT_TRUE(longWorkEnded);
    release.set_value();
    renders.waitForDone();
    EXPECT_FALSE(queuedRan);
    EXPECT_TRUE(leaveWorkPools(0ms)) << "both idle";
}

} // namespace
} // namespace corvane
