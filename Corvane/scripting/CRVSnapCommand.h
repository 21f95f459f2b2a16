#pragma once

#include "Corvane/scripting/AppleScriptError.h"
#include "Corvane/scripting/ScriptArguments.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <variant>

namespace corvane {

class CRVDocument;
class ScriptManager;
struct ScriptSnapSources;

// The snap command: a new scripted snapshot of a screen, a window or a text. What the arguments
// name is decided on the GUI thread, where the screens are known; the picture itself may be
// taken on any thread, so that a grab of a large screen holds up no one else.
class CRVSnapCommand {
public:
    // A display as a whole, or an area of it in its own coordinates (y down).
    struct Display {
        std::uint32_t displayId = 0;
        std::optional<QRect> area;
    };
    // A window by its X11 id.
    struct Window {
        std::uint32_t windowId = 0;
    };
    // The frontmost window of that exact title, and of that exact application when one is given.
    struct TitledWindow {
        QString title;
        std::optional<QString> process;
    };
    // What a snap takes: a picture to grab, or a text's content as it is.
    using Target = std::variant<Display, Window, TitledWindow, SnapshotContent>;
    // The content taken, or why there is none.
    using Taken = std::expected<SnapshotContent, AppleScriptError>;

    // The target that the arguments name, looked at in this order, the first one present
    // deciding (an argument that is not text counts as absent, except "Text"):
    //  - "ScreenName": "mainscreen" for the main screen, else the first screen of that exact name;
    //  - "WindowId": a window by its X11 id, in decimal with an optional sign, within 32 bits;
    //  - "WindowName": the frontmost window of that exact title, and of that exact application
    //    when "ProcessName" is text;
    //  - "Text": its value as it is (a text becomes code; any other value, the code sample).
    // None when the one deciding names nothing: a screen that is not there or that no display
    // shows, a window id that is none. GUI thread only.
    static std::optional<Target> resolve(const ScriptArguments& arguments, const ScriptSnapSources& sources);

    // The content of the target. A window is taken without its frame; notFound when the grab
    // gives no picture or no window has that title, unableToProcess with the reason when the
    // picture would hold more pixels than a snapshot. Uses only the sources' window list and
    // grabs, so it may run on any thread.
    static Taken take(const Target& target, const ScriptSnapSources& sources);

    // The content that the arguments name, resolved and taken at once; notFound when they name
    // nothing.
    static Taken snap(const ScriptArguments& arguments, const ScriptSnapSources& sources);

    // Makes a new scripted snapshot of the built-in default look holding the content and appends
    // it to the store. The document is neither saved nor listed.
    // Refused, and nothing made, when the store holds the most snapshots it keeps.
    static std::expected<std::shared_ptr<CRVDocument>, AppleScriptError> append(const SnapshotContent& content,
                                                                                 ScriptManager& store);

    // Snaps and appends; the error of the snap without content, when nothing is added.
    static std::expected<std::shared_ptr<CRVDocument>, AppleScriptError>
    perform(const ScriptArguments& arguments, const ScriptSnapSources& sources, ScriptManager& store);
};

} // namespace corvane
