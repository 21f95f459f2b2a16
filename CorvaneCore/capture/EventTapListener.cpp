/*
 * Filters the events of a key tap by kind and passes them to one handler. One mutex orders
 * starting and stopping, a second guards the handler and the mask, and the atomic running flag
 * gates delivery. The mask starts empty, so nothing is delivered before setEvents().
 */
#include "CorvaneCore/capture/EventTapListener.h"

#include "commons/logging/AppLogger.h"

namespace corvane {

EventTapListener::EventTapListener(std::unique_ptr<KeyEventTap> tap) : tap_(std::move(tap)) {}

EventTapListener::~EventTapListener() { stop(); }

void EventTapListener::setOnEvent(EventHandler handler)
{
    std::lock_guard lock(handlerMutex_);
    onEvent_ = std::move(handler);
}

void EventTapListener::setEvents(TapEvents events)
{
    std::lock_guard lock(handlerMutex_);
    events_ = events;
}

TapEvents EventTapListener::events() const
{
    std::lock_guard lock(handlerMutex_);
    return events_;
}

void EventTapListener::start()
{
    std::lock_guard lock(controlMutex_);
    if (running_) {
        wren::AppLogger::debug("tap already created");
        return;
    }
    createTap();
}

void EventTapListener::stop()
{
    std::lock_guard lock(controlMutex_);
    removeTap();
}

bool EventTapListener::hasListenEventAccess() const { return tap_ && tap_->hasListenAccess(); }

void EventTapListener::createTap()
{
    wren::AppLogger::debug("will create tap");
    if (!tap_ || !tap_->start([this](const KeyEvent& event) { handle(event); })) {
        wren::AppLogger::debug("did not create tap");
        return;
    }
    // Set only once the tap has started, so a failed start can be tried again; events arriving
    // earlier are dropped in handle().
    running_ = true;
    wren::AppLogger::debug("did create tap");
}

void EventTapListener::removeTap()
{
    if (!running_) return;
    wren::AppLogger::debug("will stop tap");
    // Cleared before the tap stops, so events arriving meanwhile are dropped.
    running_ = false;
    tap_->stop();
    wren::AppLogger::debug("did stop tap");
}

// Key events are what the user types: not even their kind or arrival is logged.
void EventTapListener::handle(const KeyEvent& event)
{
    if (!running_) return;
    EventHandler handler;
    {
        std::lock_guard lock(handlerMutex_);
        if (!events_.contains(event.type)) return;
        // Copied so that the handler runs without the mutex and may itself call setEvents() or
        // setOnEvent().
        handler = onEvent_;
    }
    if (handler) handler(event);
}

} // namespace corvane
