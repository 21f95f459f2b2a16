#pragma once

#include "Corvane/scripting/AppleScriptError.h"

namespace corvane {

// Once the program has begun to end (a script's Quit, or the end of the event loop), no script
// command is carried out any more: each call, and each taken in whose answer the GUI thread will
// not give, is answered that the application is quitting. "Unable to process" is the number every
// command that cannot be carried out answers, so scripts that check it go on working. Any thread.
void beginScriptingQuit();
bool scriptingIsQuitting();
AppleScriptError quittingError();

} // namespace corvane
