/*
 * Counts the holds on quitting and runs the waiting callbacks when the count returns to zero, or
 * each one alone when its time limit passes first.
 */
#include "Corvane/services/QuitHolds.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace corvane {

QuitHolds& QuitHolds::shared()
{
    static QuitHolds holds;
    return holds;
}

std::shared_ptr<void> QuitHolds::hold()
{
    ++held_;
    // A shared_ptr runs its deleter even for a null pointer, so the end of the last copy releases
    // once, though the value itself tests false.
    return std::shared_ptr<void>(nullptr, [this](void*) { release(); });
}

void QuitHolds::release()
{
    if (--held_ == 0) runWaiting();
}

void QuitHolds::whenReleased(std::chrono::milliseconds longest, std::function<void()> then)
{
    if (!isHeld()) return then();
    // Whichever comes first empties the shared function, so that it runs once.
    auto waiting = std::make_shared<std::function<void()>>(std::move(then));
    waiting_.push_back(waiting);
    QTimer::singleShot(longest, QCoreApplication::instance(), [waiting] {
        if (auto run = std::exchange(*waiting, nullptr)) run();
    });
}

void QuitHolds::runWaiting()
{
    // Taking the list out first lets a callback call whenReleased() without changing the vector
    // being walked.
    for (const auto& waiting : std::exchange(waiting_, {}))
        if (auto run = std::exchange(*waiting, nullptr)) run();
}

} // namespace corvane
