#pragma once

#include "Corvane/scripting/AppleScriptError.h"
#include "Corvane/scripting/ScriptingServices.h"

#include <expected>

namespace corvane {

// The commands sent to the application itself. GUI thread only.
class ApplicationScripting {
public:
    explicit ApplicationScripting(ScriptingServices services) : services_(std::move(services)) {}

    // Nothing: the application quits through its own quit handling.
    void quit() {}
    // Scripts may not open or print documents: operationNotPermitted, nothing else.
    std::expected<void, AppleScriptError> open();
    std::expected<void, AppleScriptError> print();
    // With a main window: stores that the documents list is closed (unless its entry is
    // read-only, which is logged) and collapses the list. Without one: nothing. Never fails.
    void hideSidebar();

private:
    ScriptingServices services_;
};

} // namespace corvane
