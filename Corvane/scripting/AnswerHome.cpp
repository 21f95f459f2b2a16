#include "Corvane/scripting/AnswerHome.h"

#include <utility>

namespace corvane {

AnswerHome::AnswerHome() { line_->receiver = std::make_unique<QObject>(); }

AnswerHome::~AnswerHome() { close(); }

void AnswerHome::post(std::function<void()> work)
{
    const std::lock_guard lock(line_->mutex);
    if (!line_->receiver) return;
    line_->waiting.push_back(std::move(work));
    if (!std::exchange(line_->turnPosted, true)) postTurn(line_);
}

void AnswerHome::close()
{
    std::deque<std::function<void()>> dropped;
    {
        // Destroying the receiver drops the turn posted to it and not yet run.
        const std::lock_guard lock(line_->mutex);
        line_->receiver.reset();
        dropped = std::exchange(line_->waiting, {});
    }
    // Outside the lock: what the dropped work holds may post on its way out.
}

// With the line's mutex held.
void AnswerHome::postTurn(const std::shared_ptr<Line>& line)
{
    QMetaObject::invokeMethod(line->receiver.get(), [line] { runTurn(line); }, Qt::QueuedConnection);
}

void AnswerHome::runTurn(const std::shared_ptr<Line>& line)
{
    const auto end = std::chrono::steady_clock::now() + turnLength;
    for (;;) {
        std::function<void()> work;
        {
            const std::lock_guard lock(line->mutex);
            if (!line->receiver) return;
            if (line->waiting.empty()) {
                line->turnPosted = false;
                return;
            }
            if (std::chrono::steady_clock::now() >= end) {
                // The rest waits for the thread's other events, posted after it now.
                postTurn(line);
                return;
            }
            work = std::move(line->waiting.front());
            line->waiting.pop_front();
        }
        work();
    }
}

} // namespace corvane
