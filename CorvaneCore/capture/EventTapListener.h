#pragma once

#include "platform/capture/KeyEventTap.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace corvane {

// The kinds of key event a listener passes on, as a bit mask of event type numbers.
struct TapEvents {
    std::uint64_t rawValue = 0;

    static constexpr std::uint64_t keyDown = 1ULL << 10;
    static constexpr std::uint64_t flagsChanged = 1ULL << 12;

    bool contains(KeyEventType type) const
    {
        return (rawValue & (type == KeyEventType::keyDown ? keyDown : flagsChanged)) != 0;
    }
};

// Owns a global key tap and hands its events of the chosen kinds to `onEvent`, on the tap's own
// thread. start() and stop() make and remove the tap on the calling thread; they may be called
// from any thread. Nothing about an event's contents is ever logged.
class EventTapListener {
public:
    using EventHandler = std::function<void(const KeyEvent&)>;

    explicit EventTapListener(std::unique_ptr<KeyEventTap> tap);
    ~EventTapListener(); // stops the tap
    EventTapListener(const EventTapListener&) = delete;
    EventTapListener& operator=(const EventTapListener&) = delete;

    void setOnEvent(EventHandler handler);
    void setEvents(TapEvents events);
    TapEvents events() const;

    // Makes the tap; a listener whose tap runs only logs "tap already created".
    void start();
    // Removes the tap: no event is handed on once it returns.
    void stop();
    bool isRunning() const { return running_; }

    // Whether this session lets the process listen to the keyboard.
    bool hasListenEventAccess() const;

private:
    void createTap();
    void removeTap();
    void handle(const KeyEvent& event);

    std::unique_ptr<KeyEventTap> tap_;
    std::mutex controlMutex_; // serialises start() and stop()
    std::atomic<bool> running_ = false;
    mutable std::mutex handlerMutex_; // guards onEvent_ and events_
    EventHandler onEvent_;
    TapEvents events_;
};

} // namespace corvane
