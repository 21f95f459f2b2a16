/*
 * Runs tasks on threads that are started on demand and kept until destruction. add() appends to
 * one list, and each thread loops in work(), taking the front item when canStart() allows it. The
 * mutex guards the list, the counters and the flags, and is released while a task runs.
 */
#include "CorvaneCore/composition/RenderOperationQueue.h"

#include <algorithm>
#include <utility>

namespace corvane {

RenderOperationQueue::RenderOperationQueue(std::string name, std::size_t maxConcurrentOperations)
    : name_(std::move(name)),
      maxThreads_(maxConcurrentOperations > 0 ? maxConcurrentOperations
                                              : std::max<std::size_t>(1, std::thread::hardware_concurrency()))
{
}

RenderOperationQueue::~RenderOperationQueue()
{
    std::deque<Item> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(pending_);
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    // What the dropped tasks hold is released here, outside the lock.
}

void RenderOperationQueue::addOperation(Task task) { add({std::move(task), false}); }

void RenderOperationQueue::addBarrier(Task task) { add({std::move(task), true}); }

void RenderOperationQueue::add(Item item)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        pending_.push_back(std::move(item));
        // With two threads waiting, a third pending item starts a third thread; an item that a
        // waiting thread can take starts none.
        if (pending_.size() > waiting_ && threads_.size() < maxThreads_) threads_.emplace_back([this] { work(); });
    }
    changed_.notify_all();
}

// The caller holds mutex_. Looking at the front alone makes a barrier that waits for running tasks
// hold back everything behind it.
bool RenderOperationQueue::canStart() const
{
    if (pending_.empty() || barrierRunning_) return false;
    return !pending_.front().barrier || running_ == 0;
}

void RenderOperationQueue::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ++waiting_;
        changed_.wait(lock, [this] { return stopping_ || canStart(); });
        --waiting_;
        if (stopping_) return;

        Item item = std::move(pending_.front());
        pending_.pop_front();
        ++running_;
        barrierRunning_ = item.barrier;
        lock.unlock();
        // A task must not let an exception out, as that would end the program.
        item.task();
        item.task = nullptr; // releases what the task holds before the next one starts
        lock.lock();
        --running_;
        barrierRunning_ = false;
        // Wakes all, since the end of a barrier may let several operations start at once.
        changed_.notify_all();
    }
}

} // namespace corvane
