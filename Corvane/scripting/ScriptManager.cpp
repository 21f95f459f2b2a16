#include "Corvane/scripting/ScriptManager.h"

#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/scripting/CRVDocument.h"
#include "Corvane/scripting/CRVSettings.h"

#include <string>

namespace corvane {
namespace {

std::unexpected<AppleScriptError> noSuchElement()
{
    return std::unexpected(AppleScriptError{AppleScriptError::Error::notFound});
}

// notFound for an index past the end of a list, with the list's count: a script that asks for a
// place learns which places there are.
std::unexpected<AppleScriptError> pastTheEnd(std::size_t index, std::size_t count, const std::string& element)
{
    const std::string held = std::to_string(count) + " " + element + (count == 1 ? "" : "s");
    const std::string text = "The index " + std::to_string(index) + " is past the end of the list, which holds " +
                             held + ": an index goes from 0 to " + std::to_string(count) + ".";
    return std::unexpected(AppleScriptError{AppleScriptError::Error::notFound, text});
}

} // namespace

ScriptManager& ScriptManager::shared()
{
    // Never destroyed: scripted objects may still be referenced while the process exits.
    static auto* store = new ScriptManager;
    return *store;
}

std::expected<void, AppleScriptError> ScriptManager::insertDocument(std::shared_ptr<CRVDocument> document,
                                                                    std::size_t index)
{
    if (!document) return noSuchElement();
    if (index > documents_.size()) return pastTheEnd(index, documents_.size(), "scripted snapshot");
    documents_.insert(documents_.begin() + static_cast<std::ptrdiff_t>(index), std::move(document));
    return {};
}

std::expected<void, AppleScriptError> ScriptManager::insertSettings(std::shared_ptr<CRVSettings> settings,
                                                                    std::size_t index)
{
    if (!settings) return noSuchElement();
    if (index > settings_.size()) return pastTheEnd(index, settings_.size(), "scripted settings object");
    settings_.insert(settings_.begin() + static_cast<std::ptrdiff_t>(index), std::move(settings));
    return {};
}

std::expected<void, AppleScriptError> ScriptManager::removeDocument(std::size_t index, DocumentsManager& documentsManager)
{
    if (index >= documents_.size()) return noSuchElement();
    // Held until both steps are done: the manager may tell its listeners about the document.
    const std::shared_ptr<CRVDocument> removed = documents_[index];
    documentsManager.remove(removed->realDocument());
    documents_.erase(documents_.begin() + static_cast<std::ptrdiff_t>(index));
    return {};
}

std::expected<void, AppleScriptError> ScriptManager::removeSettings(std::size_t index)
{
    if (index >= settings_.size()) return noSuchElement();
    settings_.erase(settings_.begin() + static_cast<std::ptrdiff_t>(index));
    return {};
}

} // namespace corvane
