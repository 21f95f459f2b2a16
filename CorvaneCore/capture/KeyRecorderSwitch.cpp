#include "CorvaneCore/capture/KeyRecorderSwitch.h"

#include "CorvaneCore/capture/KeyDownEventsRecorder.h"
#include "platform/system/SerialQueue.h"

#include <mutex>

namespace corvane {

struct KeyRecorderSwitch::State {
    explicit State(KeyDownEventsRecorder* keys) : recorder(keys) {}

    KeyDownEventsRecorder* const recorder;
    mutable std::mutex mutex;
    bool wanted = false;
    bool on = false; // touched on the queue only

    // Runs on the queue: brings the recorder to what is wanted now, not to what was wanted when
    // the request was made.
    void settle()
    {
        bool want = false;
        {
            std::scoped_lock lock(mutex);
            want = wanted;
        }
        if (want == on) return;
        if (want) {
            recorder->start();
        } else {
            recorder->stop();
        }
        on = want;
    }
};

KeyRecorderSwitch::KeyRecorderSwitch(KeyDownEventsRecorder* recorder)
    : state_(recorder ? std::make_shared<State>(recorder) : nullptr),
      queue_(std::make_unique<SerialQueue>("com.wrenfold.Corvane.keyRecorder"))
{
}

KeyRecorderSwitch::~KeyRecorderSwitch()
{
    if (!state_) return;
    turnOff();
    // Waits for the queue's tasks, so the recorder is off before its owner may let it go.
    queue_.reset();
}

void KeyRecorderSwitch::turnOn() { request(true); }

void KeyRecorderSwitch::turnOff() { request(false); }

bool KeyRecorderSwitch::isWanted() const
{
    if (!state_) return false;
    std::scoped_lock lock(state_->mutex);
    return state_->wanted;
}

void KeyRecorderSwitch::request(bool on)
{
    if (!state_) return;
    {
        std::scoped_lock lock(state_->mutex);
        if (state_->wanted == on) return;
        state_->wanted = on;
    }
    queue_->async([state = state_] { state->settle(); });
}

} // namespace corvane
