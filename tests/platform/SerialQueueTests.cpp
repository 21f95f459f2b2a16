#include "platform/system/SerialQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the tasks of a test did, in order; written from the queue's thread.
class Journal {
public:
    void add(std::string entry)
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

// Holds the queue busy until released, so that the tasks behind it wait together.
class Gate {
public:
    SerialQueue::Task task()
    {
        return [future = released_.get_future().share()] { future.wait(); };
    }
    void release() { released_.set_value(); }

private:
    std::promise<void> released_;
};

TEST(SerialQueueTest, RunsTasksOneAtATimeInSubmissionOrderOnItsOwnThread)
{
    SerialQueue queue("test.order");
    EXPECT_EQ(queue.label(), "test.order");
    EXPECT_FALSE(queue.isCurrent());
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    bool current = true;
    for (int i = 0; i < 50; ++i)
        queue.async([&, i] {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            current = current && queue.isCurrent();
        });
    queue.sync([] {});
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[std::size_t(i)], i);
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    for (const auto& thread : threads) EXPECT_EQ(thread, threads.front());
    EXPECT_TRUE(current);
}

// A delayed task never runs before its deadline; delayed tasks run in deadline order and take
// their turn among the immediate ones by their deadline.
TEST(SerialQueueTest, RunsDelayedTasksAtTheirDeadlineInDeadlineOrder)
{
    SerialQueue queue("test.delays");
    Journal journal;
    const auto submitted = Clock::now();
    Clock::time_point ranLate, ranEarly;
    queue.asyncAfter(60ms, [&] {
        ranLate = Clock::now();
        journal.add("late");
    });
    queue.asyncAfter(20ms, [&] {
        ranEarly = Clock::now();
        journal.add("early");
    });
    queue.async([&] { journal.add("now"); });
    std::promise<void> done;
    queue.asyncAfter(80ms, [&] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"now", "early", "late"}));
    EXPECT_GE(ranEarly - submitted, 20ms);
    EXPECT_GE(ranLate - submitted, 60ms);

    // A deadline that passes while the queue is busy goes before what was submitted after it.
    Journal busy;
    Gate gate;
    queue.async(gate.task());
    queue.asyncAfter(1ms, [&] { busy.add("delayed"); });
    std::this_thread::sleep_for(20ms); // lets the deadline pass; only the order is checked
    queue.async([&] { busy.add("immediate"); });
    gate.release();
    queue.sync([] {});
    EXPECT_EQ(busy.entries(), (std::vector<std::string>{"delayed", "immediate"}));
}

TEST(SerialQueueTest, SyncWaitsForItsTaskAndRunsInlineFromTheQueue)
{
    SerialQueue queue("test.sync");
    int value = 0;
    queue.async([&] { value = 1; });
    queue.sync([&] { value *= 10; });
    EXPECT_EQ(value, 10);

    bool innerRan = false;
    bool innerOnQueue = false;
    queue.sync([&] {
        queue.sync([&] {
            innerRan = true;
            innerOnQueue = queue.isCurrent();
        });
    });
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(innerOnQueue);

    // Another queue's sync from inside a task is a real hand-over.
    SerialQueue other("test.other");
    bool onOther = false;
    queue.sync([&] { other.sync([&] { onOther = other.isCurrent() && !queue.isCurrent(); }); });
    EXPECT_TRUE(onOther);
}

// Destroying a queue lets the pending immediate tasks run and drops (and frees) the delayed
// ones not yet due.
TEST(SerialQueueTest, DestructionRunsPendingTasksAndDropsDelayedOnes)
{
    Journal journal;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watched = held;
    {
        SerialQueue queue("test.destroy");
        Gate gate;
        queue.async(gate.task());
        for (int i = 0; i < 3; ++i) queue.async([&journal, i] { journal.add("task " + std::to_string(i)); });
        queue.asyncAfter(1h, [&journal, held] { journal.add("delayed"); });
        held.reset();
        gate.release();
    }
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"task 0", "task 1", "task 2"}));
    EXPECT_TRUE(watched.expired()) << "the dropped task's captures are released";
}

// The worker waits for the deadline of a delayed task that the destruction drops.
TEST(SerialQueueTest, CanBeDestroyedWhileWaitingForADelayedTask)
{
    Journal journal;
    {
        SerialQueue queue("test.waiting");
        queue.asyncAfter(1h, [&journal] { journal.add("delayed"); });
        queue.sync([] {}); // the worker now waits for the hour to pass
    }
    EXPECT_TRUE(journal.entries().empty());
}

TEST(SerialQueueTest, CanBeDestroyedByItsOwnTask)
{
    auto queue = std::make_unique<SerialQueue>("test.self");
    Journal journal;
    std::promise<void> done;
    Gate gate;
    queue->async(gate.task());
    queue->async([&] {
        queue.reset();
        journal.add("destroyed");
    });
    queue->async([&] {
        journal.add("after");
        done.set_value();
    });
    gate.release();
    ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"destroyed", "after"}));
}

} // namespace
} // namespace corvane
