/*
 * Wires scripting to the running application and words the failures of showing a document. The
 * standard bundles consist mostly of callables, so managers, screens and windows are looked up at
 * each call and not when the bundle is built. The grabs object and the preference entry are the
 * exceptions, fixed at construction.
 */
#include "Corvane/scripting/ScriptingServices.h"

#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/main-view/X11ScreenGrabs.h"
#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/services/OwnWindowsOffScreen.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace corvane {

std::string errorDescription(const ShowDocumentError& error)
{
    switch (error.code) {
    case ShowDocumentError::Code::noEditor: return "The main window has no editor to show the snapshot in.";
    case ShowDocumentError::Code::shownNotSaved:
        return "The document shown before could not be saved, so it stays shown.";
    case ShowDocumentError::Code::anotherChosen:
        return "Another snapshot was chosen while this one was read, and is shown instead.";
    }
    return "The main window could not show the snapshot.";
}

std::optional<std::string> errorFailureReason(const ShowDocumentError& error)
{
    if (!error.saving) return std::nullopt;
    std::string reason = errorDescription(*error.saving);
    // The underlying reason is added as a further sentence only when it has text, so no trailing
    // space is left.
    if (const auto more = errorFailureReason(*error.saving); more && !more->empty()) reason += " " + *more;
    return reason;
}

ScriptSnapSources ScriptSnapSources::standard()
{
    ScriptSnapSources sources;
    // The same screens as the sources menu lists, so that a script names what the user sees.
    sources.screens = [] { return SnapshotSources::standard(nullptr).screens(); };
    sources.mainScreen = []() -> std::optional<ScreenSource> {
        const QScreen* primary = QGuiApplication::primaryScreen();
        // The list is asked for anew and matched by QScreen pointer. The result is empty when no
        // listed screen is the primary one, which covers an empty list.
        for (ScreenSource& screen : SnapshotSources::standard(nullptr).screens())
            if (screen.screen == primary) return std::move(screen);
        return std::nullopt;
    };
    sources.onScreenWindows = [] { return WindowInfo::onScreenWindows(); };
    // Made once per call of standard(); copies of the sources share it through the shared pointer.
    sources.screenGrabs = makeX11ScreenGrabs();
    sources.beforeGrab = [] { OwnWindowsOffScreen::wait(); };
    return sources;
}

ScriptingServices ScriptingServices::standard()
{
    ScriptingServices services;
    services.documents = []() -> DocumentsManager& { return DocumentsManager::shared(); };
    // Gives null until the application replaces this callable, so users must test the pointer.
    services.mainWindow = []() -> ScriptedMainWindow* { return nullptr; };
    services.userPresets = []() -> SnapshotSettingsManager& { return SnapshotSettingsManager::shared(); };
    // Only the address is kept, so the entry must outlive every copy of the services.
    services.documentsListPaneIsOpen = &Preferences::documentsListPaneIsOpen();
    services.snapSources = ScriptSnapSources::standard();
    return services;
}

} // namespace corvane
