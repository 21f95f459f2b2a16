#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace corvane {

// A serial dispatch queue: tasks run one at a time, in the order they were submitted, on one
// thread of the queue's own, started with the first task. A delayed task joins the line at its
// deadline: it never runs before it, and runs before immediate tasks submitted after it.
//
// Destroying the queue accepts no new task, lets the running task finish and the pending
// immediate tasks (and delayed ones already due) run, and drops delayed tasks not yet due. From
// any other thread the destructor waits for that; from a task of the queue itself it returns at
// once and the thread finishes the work on its own.
class SerialQueue {
public:
    using Task = std::function<void()>;

    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }

    void async(Task task);
    void asyncAfter(std::chrono::nanoseconds delay, Task task);
    // Runs the task on the queue and returns once it ran. Called from a task of this queue, it
    // runs the task at once instead of waiting for itself.
    void sync(Task task);
    // Whether the calling thread is running a task of this queue.
    bool isCurrent() const;

private:
    struct State;

    void startIfNeeded();

    std::string label_;
    std::shared_ptr<State> state_;
};

} // namespace corvane
