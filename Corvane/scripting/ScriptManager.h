#pragma once

#include "Corvane/scripting/AppleScriptError.h"

#include <QHash>
#include <QUuid>

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

class CRVDocument;
class CRVSettings;
class DocumentsManager;

// The process-wide store of what scripts have made: scripted snapshots and scripted settings
// objects, in element order. They live only here and are lost when the application quits. The
// store has no current document of its own; the scripting service fills the lists.
//
// Indices come from scripts through the transport: one outside the list is refused with
// notFound rather than trusted. GUI thread only; the lists are not locked.
// Objects are also found by their ids, through indices kept as the lists change, so that finding
// one takes the same time however many a script has made. The lists are changed only through the
// store's own calls, and a stored snapshot is given settings through setDocumentSettings().
class ScriptManager {
public:
    // Made on first use, never released. The application makes it while it starts, so that the
    // store exists before the first script command arrives.
    static ScriptManager& shared();

    // The most objects of each list: far more than any script makes, and few enough that the
    // lists stay within a fraction of the machine's memory (a look costs tens of kilobytes).
    static constexpr std::size_t maximumObjects = 10000;

    // An empty store of the caller's (tests), holding at most `most` objects in each list; the
    // application uses shared().
    explicit ScriptManager(std::size_t most = maximumObjects) : most_(most) {}
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    const std::vector<std::shared_ptr<CRVDocument>>& documents() const { return documents_; }
    const std::vector<std::shared_ptr<CRVSettings>>& settings() const { return settings_; }

    // The scripted snapshot of that id; none when the store has none.
    std::shared_ptr<CRVDocument> document(const QUuid& id) const;
    // The listed settings object of that id, else the settings that a stored snapshot holds.
    std::shared_ptr<CRVSettings> reachableSettings(const QUuid& id) const;
    // Whether the list holds the settings object of that id.
    bool listsSettings(const QUuid& id) const;
    // Where in its list the object is; the list's size when it is not there.
    std::size_t indexOf(const QUuid& document) const;
    std::size_t settingsIndexOf(const QUuid& settings) const;
    // Gives a stored snapshot the settings object (CRVDocument::setSettings), keeping it found.
    void setDocumentSettings(const std::shared_ptr<CRVDocument>& document, std::shared_ptr<CRVSettings> settings);

    // unableToProcess, saying so, when the list of snapshots holds the most it keeps.
    std::expected<void, AppleScriptError> roomForDocument() const;

    // Inserts at 0...count (count appends); refused with unableToProcess when the list holds the
    // most it keeps.
    std::expected<void, AppleScriptError> insertDocument(std::shared_ptr<CRVDocument> document, std::size_t index);
    std::expected<void, AppleScriptError> insertSettings(std::shared_ptr<CRVSettings> settings, std::size_t index);
    // Removes a scripted snapshot and, through the documents manager, its saved document with its
    // package; an unsaved document is in no list and nothing else happens. The entry goes even
    // when the package cannot be deleted (the manager reports that).
    std::expected<void, AppleScriptError> removeDocument(std::size_t index, DocumentsManager& documentsManager);
    // Drops the entry only; snapshots that hold the same object keep it.
    std::expected<void, AppleScriptError> removeSettings(std::size_t index);

private:
    // The settings held by stored snapshots, with how many hold each.
    struct HeldSettings {
        std::shared_ptr<CRVSettings> settings;
        int holders = 0;
    };
    void hold(const std::shared_ptr<CRVSettings>& settings);
    void release(const std::shared_ptr<CRVSettings>& settings);
    std::expected<void, AppleScriptError> roomIn(std::size_t count, const std::string& elements) const;

    std::size_t most_;
    std::vector<std::shared_ptr<CRVDocument>> documents_;
    std::vector<std::shared_ptr<CRVSettings>> settings_;
    QHash<QUuid, std::shared_ptr<CRVDocument>> documentsById_;
    QHash<QUuid, std::shared_ptr<CRVSettings>> settingsById_;
    QHash<QUuid, HeldSettings> heldSettingsById_;
};

} // namespace corvane
