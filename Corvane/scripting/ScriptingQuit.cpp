/*
 * Keeps one process-wide atomic flag, which is set here and not cleared, and builds the error that
 * answers commands refused while quitting.
 */
#include "Corvane/scripting/ScriptingQuit.h"

#include <atomic>

namespace corvane {
namespace {

std::atomic<bool> quitting{false};

} // namespace

void beginScriptingQuit() { quitting = true; }

bool scriptingIsQuitting() { return quitting; }

AppleScriptError quittingError()
{
    return AppleScriptError{AppleScriptError::Error::unableToProcess,
                            "The application is quitting: the command was not carried out."};
}

} // namespace corvane
