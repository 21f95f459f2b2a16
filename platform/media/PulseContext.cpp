/*
 * Opens a PulseAudio connection on a mainloop thread and lets another thread block, for a limited
 * time, until a condition on it holds. connect() sets up the context and its state callback before
 * the thread starts, then sits in waitUntil() until the context is ready. State changes and the
 * deadline timer both wake that wait through signal(), and the waiter tests its condition again.
 */
#include "platform/media/PulseContext.h"

#include <pulse/rtclock.h>

namespace corvane {
namespace {

struct Deadline {
    const PulseContext* pulse;
    bool passed = false;
};

void onDeadline(pa_mainloop_api*, pa_time_event*, const timeval*, void* userdata)
{
    // Runs with the mainloop lock held, as the waiter does when it reads the flag, so a plain bool
    // is enough.
    auto* deadline = static_cast<Deadline*>(userdata);
    deadline->passed = true;
    deadline->pulse->signal();
}

} // namespace

std::unique_ptr<PulseContext> PulseContext::connect(std::chrono::milliseconds timeout)
{
    std::unique_ptr<PulseContext> pulse(new PulseContext);
    pulse->mainloop_ = pa_threaded_mainloop_new();
    if (!pulse->mainloop_) return nullptr;
    pulse->context_ = pa_context_new(pa_threaded_mainloop_get_api(pulse->mainloop_), "Corvane");
    if (!pulse->context_) return nullptr;
    pa_context_set_state_callback(
        pulse->context_, [](pa_context*, void* userdata) { static_cast<PulseContext*>(userdata)->signal(); },
        pulse.get());
    // Without NOAUTOSPAWN a missing server would be started on the user's behalf.
    if (pa_context_connect(pulse->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return nullptr;
    if (pa_threaded_mainloop_start(pulse->mainloop_) < 0) return nullptr;
    pulse->started_ = true;

    bool ready = false;
    {
        // The lock must be let go before a failed connection is torn down.
        Lock lock(*pulse);
        auto* context = pulse->context_;
        ready = pulse->waitUntil([context] { return pa_context_get_state(context) == PA_CONTEXT_READY; }, timeout);
    }
    if (!ready) return nullptr;
    return pulse;
}

PulseContext::~PulseContext()
{
    // The thread stops first, so no callback runs while the context is taken apart. Each step
    // tests its own member because connect() also destroys half-built objects on its early
    // returns.
    if (started_) pa_threaded_mainloop_stop(mainloop_);
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (mainloop_) pa_threaded_mainloop_free(mainloop_);
}

bool PulseContext::isMainloopThread() const
{
    return pa_threaded_mainloop_in_thread(mainloop_) != 0;
}

bool PulseContext::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    Deadline deadline{this};
    const auto micros = static_cast<pa_usec_t>(std::chrono::duration_cast<std::chrono::microseconds>(timeout).count());
    pa_time_event* event = pa_context_rttime_new(context_, pa_rtclock_now() + micros, &onDeadline, &deadline);
    bool holds = false;
    // done() is tested before the deadline, so a condition that came true just as time ran out
    // still counts. The wait lets go of the lock while asleep and may wake for an unrelated
    // signal, hence the loop.
    while (!(holds = done())) {
        const auto state = pa_context_get_state(context_);
        if (deadline.passed || !PA_CONTEXT_IS_GOOD(state)) break;
        pa_threaded_mainloop_wait(mainloop_);
    }
    // The timer points at `deadline` on this stack frame, so it must be gone before the function
    // returns.
    if (event) pa_threaded_mainloop_get_api(mainloop_)->time_free(event);
    return holds;
}

} // namespace corvane
