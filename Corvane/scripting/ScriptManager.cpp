#include "Corvane/scripting/ScriptManager.h"

namespace corvane {

ScriptManager& ScriptManager::shared()
{
    // Never destroyed: scripted objects may still be referenced while the process exits.
    static auto* store = new ScriptManager;
    return *store;
}

} // namespace corvane
