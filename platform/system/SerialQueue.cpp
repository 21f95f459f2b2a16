#include "platform/system/SerialQueue.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <pthread.h>

namespace corvane {

using Clock = std::chrono::steady_clock;

struct SerialQueue::State {
    struct Immediate {
        Task task;
        Clock::time_point submitted;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Immediate> immediate;
    std::multimap<Clock::time_point, Task> delayed; // equal deadlines keep their submission order
    std::thread thread;
    bool stopping = false;

    // The next task to run, waiting for one; an empty task once the queue is stopping and has
    // nothing left that is due.
    Task next(std::unique_lock<std::mutex>& lock)
    {
        while (true) {
            const auto now = Clock::now();
            const bool delayedDue = !delayed.empty() && delayed.begin()->first <= now;
            if (!immediate.empty() && (!delayedDue || immediate.front().submitted <= delayed.begin()->first)) {
                Task task = std::move(immediate.front().task);
                immediate.pop_front();
                return task;
            }
            if (delayedDue) {
                Task task = std::move(delayed.begin()->second);
                delayed.erase(delayed.begin());
                return task;
            }
            if (stopping) return {};
            if (delayed.empty()) {
                wake.wait(lock);
            } else {
                // A copy: while this waits, the task may run or be dropped and its key with it.
                const Clock::time_point deadline = delayed.begin()->first;
                wake.wait_until(lock, deadline);
            }
        }
    }
};

namespace {

thread_local const void* currentQueue = nullptr;

// Thread names are limited to 15 bytes: the end of a reverse-domain label says the most.
void nameThread(const std::string& label)
{
    constexpr std::size_t limit = 15;
    const std::string name = label.size() <= limit ? label : label.substr(label.size() - limit);
    pthread_setname_np(pthread_self(), name.c_str());
}

} // namespace

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), state_(std::make_shared<State>()) {}

SerialQueue::~SerialQueue()
{
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    // Delayed tasks not yet due are dropped; those already due still run in their turn.
    state_->delayed.erase(state_->delayed.upper_bound(Clock::now()), state_->delayed.end());
    state_->wake.notify_all();
    if (!state_->thread.joinable()) return;
    std::thread thread = std::move(state_->thread);
    lock.unlock();
    // The worker holds the state, so it may finish the remaining tasks after this queue is gone.
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

void SerialQueue::startIfNeeded()
{
    // Called with the state's mutex held.
    if (state_->thread.joinable()) return;
    state_->thread = std::thread([state = state_, label = label_] {
        nameThread(label);
        currentQueue = state.get();
        std::unique_lock lock(state->mutex);
        while (Task task = state->next(lock)) {
            lock.unlock();
            task();
            task = nullptr; // what the task holds is released outside the lock
            lock.lock();
        }
    });
}

void SerialQueue::async(Task task)
{
    std::lock_guard lock(state_->mutex);
    if (state_->stopping || !task) return;
    state_->immediate.push_back({std::move(task), Clock::now()});
    startIfNeeded();
    state_->wake.notify_one();
}

void SerialQueue::asyncAfter(std::chrono::nanoseconds delay, Task task)
{
    std::lock_guard lock(state_->mutex);
    if (state_->stopping || !task) return;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(delay);
    state_->delayed.emplace(deadline, std::move(task));
    startIfNeeded();
    state_->wake.notify_one();
}

void SerialQueue::sync(Task task)
{
    if (!task) return;
    if (isCurrent()) {
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneCondition;
    bool done = false;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) return;
        state_->immediate.push_back({[&] {
                                         task();
                                         std::lock_guard doneLock(doneMutex);
                                         done = true;
                                         doneCondition.notify_one();
                                     },
                                     Clock::now()});
        startIfNeeded();
        state_->wake.notify_one();
    }
    std::unique_lock doneLock(doneMutex);
    doneCondition.wait(doneLock, [&] { return done; });
}

bool SerialQueue::isCurrent() const { return currentQueue == state_.get(); }

} // namespace corvane
