#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace corvane {

// Where the answers of work done on other threads go: the thread that made the home, while its
// owner lives. Work that ends on a pool thread holds the home by a shared pointer and posts its
// answer through it; once the owner has closed the home, a post does nothing. A post and the
// closing never overlap, so an answer is never posted to an object being destroyed.
class AnswerHome {
public:
    // A home on the calling thread.
    AnswerHome();
    ~AnswerHome();
    AnswerHome(const AnswerHome&) = delete;
    AnswerHome& operator=(const AnswerHome&) = delete;

    // From any thread: runs `work` later on the home's thread, from its event loop, unless the
    // home is closed before then.
    void post(std::function<void()> work);
    // On the home's thread, by its owner as it goes: answers not yet run are dropped.
    void close();

private:
    std::mutex mutex_;
    std::unique_ptr<QObject> receiver_;
};

} // namespace corvane
