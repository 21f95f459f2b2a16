#pragma once

#include "platform/capture/WindowInfo.h"
#include "platform/capture/X11Connection.h"

#include <optional>
#include <vector>

namespace corvane {

// The stacking order of stackedWindows(), asked again only after the server reported a change:
// a top-level window mapped, unmapped, moved, restacked or gone, or a list of the root changed.
// For callers that want the list after every input event, where asking each time would cost a
// round trip per window.
class StackedWindowsWatch {
public:
    explicit StackedWindowsWatch(const X11Session& session = X11Session::fromEnvironment());

    // None when the server cannot be asked.
    std::optional<std::vector<StackedWindow>> windows();

private:
    bool changedSinceLastAsked();

    std::optional<x11::Connection> connection_;
    std::optional<std::vector<StackedWindow>> known_;
};

} // namespace corvane
