#pragma once

#include "Corvane/scripting/AppleScriptError.h"

#include <cstddef>
#include <expected>
#include <memory>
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
class ScriptManager {
public:
    // Made on first use, never released. The application makes it while it starts, so that the
    // store exists before the first script command arrives.
    static ScriptManager& shared();

    // An empty store of the caller's (tests); the application uses shared().
    ScriptManager() = default;
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    std::vector<std::shared_ptr<CRVDocument>>& documents() { return documents_; }
    const std::vector<std::shared_ptr<CRVDocument>>& documents() const { return documents_; }
    std::vector<std::shared_ptr<CRVSettings>>& settings() { return settings_; }
    const std::vector<std::shared_ptr<CRVSettings>>& settings() const { return settings_; }

    // Inserts at 0...count (count appends).
    std::expected<void, AppleScriptError> insertDocument(std::shared_ptr<CRVDocument> document, std::size_t index);
    std::expected<void, AppleScriptError> insertSettings(std::shared_ptr<CRVSettings> settings, std::size_t index);
    // Removes a scripted snapshot and, through the documents manager, its saved document with its
    // package; an unsaved document is in no list and nothing else happens. The entry goes even
    // when the package cannot be deleted (the manager reports that).
    std::expected<void, AppleScriptError> removeDocument(std::size_t index, DocumentsManager& documentsManager);
    // Drops the entry only; snapshots that hold the same object keep it.
    std::expected<void, AppleScriptError> removeSettings(std::size_t index);

private:
    std::vector<std::shared_ptr<CRVDocument>> documents_;
    std::vector<std::shared_ptr<CRVSettings>> settings_;
};

} // namespace corvane
