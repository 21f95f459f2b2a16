#pragma once

#include "Corvane/scripting/AppleScriptError.h"
#include "Corvane/scripting/ScriptArguments.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"

#include <expected>
#include <memory>
#include <optional>

namespace corvane {

class CRVDocument;
class ScriptManager;
struct ScriptSnapSources;

// The snap command: a new scripted snapshot of a screen, a window or a text.
class CRVSnapCommand {
public:
    // The content that the arguments name, looked at in this order, the first one present
    // deciding (an argument that is not text counts as absent, except "Text"):
    //  - "ScreenName": "mainscreen" for the main screen, else the first screen of that exact name;
    //  - "WindowId": a window by its X11 id, in decimal with an optional sign, within 32 bits;
    //  - "WindowName": the frontmost window of that exact title, and of that exact application
    //    when "ProcessName" is text;
    //  - "Text": its value as it is (a text becomes code; any other value, the code sample).
    // A window is taken without its frame. None when the one deciding gives no picture.
    static std::optional<SnapshotContent> snap(const ScriptArguments& arguments, const ScriptSnapSources& sources);

    // Takes the content, makes a new scripted snapshot of the built-in default look holding it
    // and appends it to the store; notFound without content, when nothing is added. The
    // document is neither saved nor listed.
    static std::expected<std::shared_ptr<CRVDocument>, AppleScriptError>
    perform(const ScriptArguments& arguments, const ScriptSnapSources& sources, ScriptManager& store);
};

} // namespace corvane
