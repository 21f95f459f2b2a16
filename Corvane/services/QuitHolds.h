#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace corvane {

// What must end before the program does when it is told to quit: a take being stopped and kept,
// say. Answering "ForceApplicationQuit", such work takes a hold and lets it go once done; the
// quit ends the event loop when no hold is left, and at the latest after its limit, so that one
// signal always ends the program promptly. GUI thread only.
class QuitHolds {
public:
    static QuitHolds& shared();

    // The quit waits while the returned value lives.
    [[nodiscard]] std::shared_ptr<void> hold();
    bool isHeld() const { return held_ > 0; }

    // Runs `then` once no hold is left: at once when none is taken, else when the last goes or
    // `longest` has passed, whichever comes first; once in any case.
    void whenReleased(std::chrono::milliseconds longest, std::function<void()> then);

private:
    void release();
    void runWaiting();

    int held_ = 0;
    std::vector<std::shared_ptr<std::function<void()>>> waiting_;
};

} // namespace corvane
