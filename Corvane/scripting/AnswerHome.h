#pragma once

#include <QObject>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace corvane {

// Where the answers of work done on other threads go: the thread that made the home, while its
// owner lives. Work that ends on a pool thread holds the home by a shared pointer and posts its
// answer through it; once the owner has closed the home, a post does nothing. A post and the
// closing never overlap, so an answer is never posted to an object being destroyed.
//
// What is posted runs in order, in turns: a turn runs posted work until it has held the thread
// for `turnLength`, and the next turn comes after the thread's other events, so that a burst of
// thousands of posts holds the window no longer than one turn and its longest piece of work.
class AnswerHome {
public:
    static constexpr std::chrono::milliseconds turnLength{4};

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
    struct Line {
        std::mutex mutex;
        std::unique_ptr<QObject> receiver; // none once closed
        std::deque<std::function<void()>> waiting;
        bool turnPosted = false;
    };
    static void postTurn(const std::shared_ptr<Line>& line);
    static void runTurn(const std::shared_ptr<Line>& line);

    std::shared_ptr<Line> line_ = std::make_shared<Line>();
};

} // namespace corvane
