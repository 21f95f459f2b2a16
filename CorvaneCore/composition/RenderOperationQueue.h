#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvane {

// A concurrent queue of operations with barriers. Operations start in the order they were added,
// several at once on the queue's own threads (started as work arrives, up to the limit). A barrier
// starts once every operation added before it has finished, and runs alone: nothing added after it
// starts before it has finished.
//
// Destroying the queue drops the operations and barriers that have not started and waits for
// the running ones to finish. It must not be destroyed from one of its own operations.
class RenderOperationQueue {
public:
    using Task = std::function<void()>;

    // A limit of 0 takes one thread per processor.
    explicit RenderOperationQueue(std::string name, std::size_t maxConcurrentOperations = 0);
    ~RenderOperationQueue();
    RenderOperationQueue(const RenderOperationQueue&) = delete;
    RenderOperationQueue& operator=(const RenderOperationQueue&) = delete;

    const std::string& name() const { return name_; }

    void addOperation(Task task);
    void addBarrier(Task task);

private:
    struct Item {
        Task task;
        bool barrier = false;
    };

    void add(Item item);
    bool canStart() const;
    void work();

    std::string name_;
    std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> pending_;
    std::vector<std::thread> threads_;
    std::size_t waiting_ = 0; // threads waiting for an item
    std::size_t running_ = 0;
    bool barrierRunning_ = false;
    bool stopping_ = false;
};

} // namespace corvane
