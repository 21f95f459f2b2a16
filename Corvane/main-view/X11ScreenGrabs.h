#pragma once

#include "Corvane/main-view/MainViewServices.h"
#include "platform/capture/X11Session.h"

#include <memory>

namespace corvane {

// Still pictures of the X11 session's displays and windows, read from the server named by the
// session (by default the one of $DISPLAY). Each grab opens its own short connection, so that a
// server that went away or came back is simply asked again.
std::shared_ptr<ScreenGrabs> makeX11ScreenGrabs(X11Session session = X11Session::fromEnvironment());

} // namespace corvane
