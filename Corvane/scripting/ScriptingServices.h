#pragma once

// What the script commands reach of the application around them, so that they run and test
// without a window: the documents manager, the main window (none until it is made), the preset
// files, the user-defaults entry of the documents pane and the sources of a scripted snapshot.
// `standard()` gives the application's own, except the main window, which the application hands
// in once it has one (the scripting folder does not reach up to the program's classes).

#include "Corvane/documents/CorvaneDocumentError.h"
#include "Corvane/presets/SnapshotSources.h"
#include "Corvane/services/Preference.h"
#include "platform/capture/WindowInfo.h"

#include <QImage>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class CorvaneDocument;
class DocumentsManager;
class ScreenGrabs;
class SnapshotSettingsManager;

// Why the main window did not show a document for a script.
struct ShowDocumentError {
    enum class Code {
        noEditor,      // the window has no editor to show it in
        shownNotSaved, // the document shown before could not be saved, and stays shown
        anotherChosen, // another document was chosen while this one was read, and is shown
    };
    Code code = Code::noEditor;
    std::optional<CorvaneDocumentError> saving; // why the shown one could not be saved
};

std::string errorDescription(const ShowDocumentError& error);
std::optional<std::string> errorFailureReason(const ShowDocumentError& error);

// The main window as scripts use it.
class ScriptedMainWindow {
public:
    virtual ~ScriptedMainWindow() = default;
    // Collapses the documents list pane, when the window has one.
    virtual void collapseDocumentsList() = 0;
    // Shows the document in the editor, saving the one shown before; nothing changes when there is
    // no editor to show it in or the one shown before cannot be saved.
    virtual std::expected<void, ShowDocumentError> showDocument(const std::shared_ptr<CorvaneDocument>& document) = 0;
    // The same, answered through `shown` on the GUI thread, later when the document shown before
    // takes long to write. By default at once.
    using ShowDocumentCompletion = std::function<void(std::expected<void, ShowDocumentError>)>;
    virtual void showDocumentLater(const std::shared_ptr<CorvaneDocument>& document, ShowDocumentCompletion shown)
    {
        shown(showDocument(document));
    }
};

// Where a scripted snapshot takes its pictures from. The screens are asked on the GUI thread; the
// window list and the grabs answer on any thread.
struct ScriptSnapSources {
    // The screens in the application's order, each with the display that shows it.
    std::function<std::vector<ScreenSource>()> screens;
    // The main screen (the RandR primary output's); none without screens.
    std::function<std::optional<ScreenSource>()> mainScreen;
    std::function<std::vector<WindowInfo>()> onScreenWindows;
    std::shared_ptr<ScreenGrabs> screenGrabs;
    // Called on the GUI thread before a picture is taken elsewhere: the application's own windows
    // that just hid leave the screen first, which a grab off the GUI thread cannot wait for.
    std::function<void()> beforeGrab;

    // The application's screens, the X server's windows and its grabs.
    static ScriptSnapSources standard();
};

struct ScriptingServices {
    std::function<DocumentsManager&()> documents;
    // None while there is no main window.
    std::function<ScriptedMainWindow*()> mainWindow;
    std::function<SnapshotSettingsManager&()> userPresets;
    // The entry written when a script hides the documents list.
    const Preference<bool>* documentsListPaneIsOpen = nullptr;
    ScriptSnapSources snapSources;

    // The shared documents and presets managers (made on first use), the standard defaults
    // entry, no main window, the desktop's sources.
    static ScriptingServices standard();
};

} // namespace corvane
