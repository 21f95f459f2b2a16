#pragma once

#include "Corvane/scripting/AppleScriptError.h"
#include "Corvane/scripting/ScriptArguments.h"

#include <QString>

#include <expected>
#include <functional>
#include <memory>

namespace corvane {

class CRVSettings;
class CorvaneDocument;
class DocumentsManager;
class ScriptedMainWindow;

// A document that scripts hold: made with a look of its own (a scripted settings object) and
// kept in memory until its save or select command lists it among the user's documents. GUI
// thread only.
class CRVDocument {
public:
    // A new id, the name "Corvane Snapshot", a new settings object of the built-in default look,
    // and a new document holding that look (the document's content is that of any new one).
    CRVDocument();
    ~CRVDocument();
    CRVDocument(const CRVDocument&) = delete;
    CRVDocument& operator=(const CRVDocument&) = delete;

    QString id;
    QString name = QStringLiteral("Corvane Snapshot"); // the script's own; the document never sees it
    const std::shared_ptr<CorvaneDocument>& realDocument() const { return realDocument_; }

    // The settings object last given; changed afterwards, it changes nothing of the document.
    const std::shared_ptr<CRVSettings>& settings() const { return settings_; }
    // Keeps the object and copies its look into the document now, then tells the document's
    // observers (the editor reloads a shown document without an undo step). Setting the object
    // already held copies its current look again.
    void setSettings(std::shared_ptr<CRVSettings> settings);

    // Writes the document into the documents folder, listing it the first time.
    std::expected<void, AppleScriptError> save(DocumentsManager& documents);
    // Saves, then shows the document in the main window; unableToProcess without one (the
    // document stays saved).
    std::expected<void, AppleScriptError> select(DocumentsManager& documents, ScriptedMainWindow* mainWindow);
    // The two with the packages written on the documents' saving thread, as a large picture takes
    // seconds to encode: `done` answers on the GUI thread once the document is written (and shown).
    // The main window is asked for only then.
    using CommandCompletion = std::function<void(std::expected<void, AppleScriptError>)>;
    void saveLater(DocumentsManager& documents, CommandCompletion done);
    void selectLater(DocumentsManager& documents, std::function<ScriptedMainWindow*()> mainWindow,
                     CommandCompletion done);
    // For the program's end, after its last writes (main thread): the saves whose result the GUI
    // thread did not take before its event loop ended are answered from what the disk holds,
    // done when the document's changes are all written, else that the application quit first.
    static void answerSavesAtQuit();
    // Writes the still to "File", a file URL or an absolute path (invalid without one), as JPEG
    // when "FileType" is exactly "jpeg", else as PNG, whatever the file's extension. A recording
    // has no still: unableToProcess, as for a file that cannot be written (logged). The file is written beside its
    // destination and renamed over it only when whole, so a failure leaves what was there.
    std::expected<void, AppleScriptError> exportTo(const ScriptArguments& arguments);

    // The export in two steps, so that the long one may leave the GUI thread: the arguments are
    // checked and the document's look and content copied now (a large picture the editor let go is
    // read back by the work instead); the work returned renders, encodes and writes them on any
    // thread, touching no document.
    using ExportWork = std::function<std::expected<void, AppleScriptError>()>;
    std::expected<ExportWork, AppleScriptError> prepareExport(const ScriptArguments& arguments);

private:
    std::shared_ptr<CorvaneDocument> realDocument_;
    std::shared_ptr<CRVSettings> settings_;

    void pushSettings();
};

} // namespace corvane
