#include "Corvane/scripting/ApplicationScripting.h"

namespace corvane {
namespace {

std::unexpected<AppleScriptError> notPermitted()
{
    return std::unexpected(AppleScriptError{AppleScriptError::Error::operationNotPermitted});
}

} // namespace

std::expected<void, AppleScriptError> ApplicationScripting::open() { return notPermitted(); }

std::expected<void, AppleScriptError> ApplicationScripting::print() { return notPermitted(); }

void ApplicationScripting::hideSidebar()
{
    ScriptedMainWindow* window = services_.mainWindow ? services_.mainWindow() : nullptr;
    if (!window) return;
    // Stored first, so that the pane is restored collapsed when the window is made again.
    if (services_.documentsListPaneIsOpen) services_.documentsListPaneIsOpen->setValue(false);
    window->collapseDocumentsList();
}

} // namespace corvane
