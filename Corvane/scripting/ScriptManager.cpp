#include "Corvane/scripting/ScriptManager.h"

#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/scripting/CRVDocument.h"
#include "Corvane/scripting/CRVSettings.h"

namespace corvane {
namespace {

std::unexpected<AppleScriptError> noSuchElement()
{
    return std::unexpected(AppleScriptError{AppleScriptError::Error::notFound});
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
    if (!document || index > documents_.size()) return noSuchElement();
    documents_.insert(documents_.begin() + static_cast<std::ptrdiff_t>(index), std::move(document));
    return {};
}

std::expected<void, AppleScriptError> ScriptManager::insertSettings(std::shared_ptr<CRVSettings> settings,
                                                                    std::size_t index)
{
    if (!settings || index > settings_.size()) return noSuchElement();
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
