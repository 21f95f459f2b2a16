/*
 * Stamps key-down events as they arrive from the tap and keeps them in a short queue, which is
 * searched by time window. Events come in through the listener's handler, while event() and
 * removeAll() may run on other threads, so one lock covers the queue.
 */
#include "CorvaneCore/capture/KeyDownEventsRecorder.h"

#include "commons/logging/AppLogger.h"
#include "platform/capture/CaptureClock.h"

namespace corvane {
namespace {

bool isNumberedFunctionKey(const std::optional<SpecialKey>& key)
{
    // Relies on f1 to f15 being consecutive enumerators; an event without a special key gives
    // false.
    return key && *key >= SpecialKey::f1 && *key <= SpecialKey::f15;
}

} // namespace

KeyDownEventsRecorder& KeyDownEventsRecorder::shared()
{
    static KeyDownEventsRecorder recorder(makeSystemKeyEventTap());
    return recorder;
}

// An empty clock is replaced here, so record() can call it unchecked.
KeyDownEventsRecorder::KeyDownEventsRecorder(std::unique_ptr<KeyEventTap> tap, Clock clock)
    : clock_(clock ? std::move(clock) : Clock(captureClockNow)), eventTapListener_(std::move(tap))
{
    eventTapListener_.setEvents({TapEvents::keyDown | TapEvents::flagsChanged});
    eventTapListener_.setOnEvent([this](const KeyEvent& event) {
        if (event.type == KeyEventType::keyDown) record(event);
    });
}

KeyDownEventsRecorder::~KeyDownEventsRecorder() { eventTapListener_.stop(); }

void KeyDownEventsRecorder::start()
{
    if (!eventTapListener_.hasListenEventAccess()) {
        wren::AppLogger::error("process is not trusted");
        return;
    }
    eventTapListener_.start();
}

void KeyDownEventsRecorder::stop() { eventTapListener_.stop(); }

void KeyDownEventsRecorder::record(const KeyEvent& event)
{
    // Key code 0 stands for "no key" in the metadata: a key down without a code carries nothing.
    if (event.type != KeyEventType::keyDown || event.keyCode == 0) return;
    RecordedEvent recorded;
    // The time is that of arrival here, not one carried by the event, which makes it comparable
    // with times from the same clock.
    recorded.time = clock_();
    recorded.modifiers = Modifiers::fromEventFlags(event.flags);
    recorded.characters = event.characters;
    recorded.charactersIgnoringModifiers = event.charactersIgnoringModifiers;
    recorded.charactersApplyingNoModifiers = event.charactersApplyingNoModifiers;
    recorded.keyCode = event.keyCode;
    recorded.specialKey = event.specialKey;
    // F1 to F15 carry the function flag by nature; it is not a modifier the user held.
    if (isNumberedFunctionKey(recorded.specialKey)) recorded.modifiers.remove(Modifiers::function);
    // Taken only now, so the clock and the conversions run outside the lock.
    std::lock_guard lock(lock_);
    events_.enqueue(std::move(recorded));
}

std::optional<RecordedEvent> KeyDownEventsRecorder::event(const RationalTime& after, const RationalTime& before) const
{
    std::lock_guard lock(lock_);
    // Both bounds count: with events kept at 1.0 s and 1.2 s, the window 1.0 to 1.2 returns the
    // one at 1.0.
    for (const RecordedEvent& recorded : events_.list)
        if (recorded.time >= after && recorded.time <= before) return recorded;
    return std::nullopt;
}

void KeyDownEventsRecorder::removeAll()
{
    std::lock_guard lock(lock_);
    events_.list.clear();
}

} // namespace corvane
