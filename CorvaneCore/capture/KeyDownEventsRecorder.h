#pragma once

#include "CorvaneCore/capture/EventTapListener.h"
#include "CorvaneCore/capture/Queue.h"
#include "CorvaneCore/capture/RecordedEvent.h"
#include "platform/media/RationalTime.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace corvane {

// Keeps the last key-down events of the desktop, stamped on the capture clock, so that each
// recorded frame can be given the key pressed shortly before it. The tap runs only between
// start() and stop(): a recording starts it and stops it when it ends.
class KeyDownEventsRecorder {
public:
    static constexpr std::ptrdiff_t maxEventCount = 10;
    using Clock = std::function<RationalTime()>;

    // The recorder of the process, listening through this desktop's key tap; made on first use.
    static KeyDownEventsRecorder& shared();

    // A recorder listening through `tap`, stamping events with `clock` (the capture clock's
    // current time by default).
    explicit KeyDownEventsRecorder(std::unique_ptr<KeyEventTap> tap, Clock clock = {});
    ~KeyDownEventsRecorder(); // stops the tap before the queue goes

    // Starts listening; without access to the keyboard logs "process is not trusted" and does
    // nothing else.
    void start();
    void stop();
    bool isListening() const { return eventTapListener_.isRunning(); }

    // Keeps a key-down event; other events, and key downs without a key code, are dropped.
    void record(const KeyEvent& event);
    // The oldest kept event with after ≤ time ≤ before.
    std::optional<RecordedEvent> event(const RationalTime& after, const RationalTime& before) const;
    void removeAll();

private:
    Clock clock_;
    Queue<RecordedEvent> events_{maxEventCount, {}};
    mutable std::mutex lock_;
    EventTapListener eventTapListener_; // last: stopped first, before the queue is destroyed
};

} // namespace corvane
