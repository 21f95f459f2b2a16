#pragma once

#include <pulse/context.h>
#include <pulse/thread-mainloop.h>

#include <chrono>
#include <functional>
#include <memory>

namespace corvane {

// A connection to the PulseAudio server that the environment names (PULSE_SERVER, else the
// user's own), served by a mainloop thread of its own. Callbacks of the context and of its
// streams run on that thread with the mainloop lock held; any other use takes the lock first.
class PulseContext {
public:
    // None when no server answers within the timeout. Connecting never starts a server.
    static std::unique_ptr<PulseContext> connect(std::chrono::milliseconds timeout);
    // Stops the mainloop thread and disconnects; the owner releases its streams before.
    // Must not run on the mainloop thread.
    ~PulseContext();
    PulseContext(const PulseContext&) = delete;
    PulseContext& operator=(const PulseContext&) = delete;

    pa_context* context() const { return context_; }
    pa_threaded_mainloop* mainloop() const { return mainloop_; }
    bool isMainloopThread() const;

    // Holds the mainloop lock for a scope. The lock is recursive, so callbacks may take it too.
    class Lock {
    public:
        explicit Lock(const PulseContext& pulse) : mainloop_(pulse.mainloop_) { pa_threaded_mainloop_lock(mainloop_); }
        ~Lock() { pa_threaded_mainloop_unlock(mainloop_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* mainloop_;
    };

    // With the lock held, off the mainloop thread: waits until done() holds, the connection
    // breaks or the timeout passes, and says whether done() holds. Callbacks that change what
    // done() reads call signal().
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    void signal() const { pa_threaded_mainloop_signal(mainloop_, 0); }

private:
    PulseContext() = default;

    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    bool started_ = false;
};

} // namespace corvane
