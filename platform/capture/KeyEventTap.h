#pragma once

#include "platform/capture/KeyEvent.h"

#include <functional>
#include <memory>

namespace corvane {

// A listen-only tap on the keyboard of the whole desktop. Events are delivered on a thread of the
// tap's own, in the order the server saw them. Key contents are private: a tap never logs them.
class KeyEventTap {
public:
    using Handler = std::function<void(const KeyEvent&)>;

    virtual ~KeyEventTap() = default;

    // Whether this session lets a process listen to the keyboard (an X server with the RECORD
    // extension); without it, start() fails.
    virtual bool hasListenAccess() const = 0;
    // Starts listening; false when the tap cannot be made. A started tap ignores start().
    virtual bool start(Handler handler) = 0;
    // Stops listening; no handler call follows its return.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// The tap of this desktop session: the X11 RECORD tap, or a tap that never starts without an
// X server.
std::unique_ptr<KeyEventTap> makeSystemKeyEventTap();

} // namespace corvane
