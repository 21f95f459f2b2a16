/*
 * Keeps scripted snapshots and settings objects, each kind as an ordered list beside a map by id,
 * so the two have to change together. A further map, heldSettingsById_, counts how many stored
 * documents use each settings object, which makes settings reachable that are not in the list
 * themselves. insertDocument() and removeDocument() raise and lower that count, and
 * setDocumentSettings() moves it from the old settings to the new.
 */
#include "Corvane/scripting/ScriptManager.h"

#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/scripting/CRVDocument.h"
#include "Corvane/scripting/CRVSettings.h"

#include <QLocale>

#include <algorithm>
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

// Scripted objects' ids are UUID texts, read once as they are stored.
QUuid storedId(const QString& id) { return QUuid::fromString(id); }

template <typename Object>
std::size_t positionIn(const std::vector<std::shared_ptr<Object>>& objects, const std::shared_ptr<Object>& object)
{
    // A null object gives the same past-the-end position as one that is not found, namely the
    // list's size, which removeDocument() and removeSettings() refuse as an index.
    if (!object) return objects.size();
    return static_cast<std::size_t>(std::ranges::find(objects, object) - objects.begin());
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
    // An index equal to the size is allowed and appends: with two documents, 0, 1 and 2 work and 3
    // is refused. This and the room check come before any change, so a refused insert leaves the
    // store as it was.
    if (index > documents_.size()) return pastTheEnd(index, documents_.size(), "scripted snapshot");
    if (auto room = roomForDocument(); !room) return room;
    // The id and the settings are read before the pointer is moved into the list, since document
    // is null afterwards.
    documentsById_.insert(storedId(document->id), document);
    hold(document->settings());
    documents_.insert(documents_.begin() + static_cast<std::ptrdiff_t>(index), std::move(document));
    return {};
}

std::expected<void, AppleScriptError> ScriptManager::insertSettings(std::shared_ptr<CRVSettings> settings,
                                                                    std::size_t index)
{
    if (!settings) return noSuchElement();
    if (index > settings_.size()) return pastTheEnd(index, settings_.size(), "scripted settings object");
    if (auto room = roomIn(settings_.size(), "scripted settings objects"); !room) return room;
    settingsById_.insert(storedId(settings->id), settings);
    settings_.insert(settings_.begin() + static_cast<std::ptrdiff_t>(index), std::move(settings));
    return {};
}

// unableToProcess for a list that holds the most objects the store keeps.
std::expected<void, AppleScriptError> ScriptManager::roomIn(std::size_t count, const std::string& elements) const
{
    // There must be room for one more: if most_ were 3, a count of 2 would pass and a count of 3
    // would be refused.
    if (count < most_) return {};
    const std::string text = "Scripts hold " + QLocale(QLocale::English).toString(qulonglong(count)).toStdString() +
                             " " + elements + ", the most that Corvane keeps. Delete some first.";
    return std::unexpected(AppleScriptError{AppleScriptError::Error::unableToProcess, text});
}

std::expected<void, AppleScriptError> ScriptManager::roomForDocument() const
{
    return roomIn(documents_.size(), "scripted snapshots");
}

std::expected<void, AppleScriptError> ScriptManager::removeDocument(std::size_t index, DocumentsManager& documentsManager)
{
    if (index >= documents_.size()) return noSuchElement();
    // Held until both steps are done: the manager may tell its listeners about the document.
    const std::shared_ptr<CRVDocument> removed = documents_[index];
    documentsManager.remove(removed->realDocument());
    documents_.erase(documents_.begin() + static_cast<std::ptrdiff_t>(index));
    documentsById_.remove(storedId(removed->id));
    // These are the settings the document has now, which may differ from those it was inserted
    // with. setDocumentSettings() moved the count along with them, so this release matches an
    // earlier hold.
    release(removed->settings());
    return {};
}

std::expected<void, AppleScriptError> ScriptManager::removeSettings(std::size_t index)
{
    if (index >= settings_.size()) return noSuchElement();
    // The id is read while the list still has the object at this index. Settings that a stored
    // document uses stay reachable through heldSettingsById_.
    settingsById_.remove(storedId(settings_[index]->id));
    settings_.erase(settings_.begin() + static_cast<std::ptrdiff_t>(index));
    return {};
}

std::shared_ptr<CRVDocument> ScriptManager::document(const QUuid& id) const { return documentsById_.value(id); }

std::shared_ptr<CRVSettings> ScriptManager::reachableSettings(const QUuid& id) const
{
    if (auto listed = settingsById_.value(id)) return listed;
    // An unknown id yields a default entry, and so a null pointer.
    return heldSettingsById_.value(id).settings;
}

bool ScriptManager::listsSettings(const QUuid& id) const { return settingsById_.contains(id); }

std::size_t ScriptManager::indexOf(const QUuid& document) const
{
    return positionIn(documents_, documentsById_.value(document));
}

std::size_t ScriptManager::settingsIndexOf(const QUuid& settings) const
{
    return positionIn(settings_, settingsById_.value(settings));
}

void ScriptManager::setDocumentSettings(const std::shared_ptr<CRVDocument>& document,
                                        std::shared_ptr<CRVSettings> settings)
{
    if (!document || !settings) return;
    // Only a document in the store has its settings counted. For one not inserted yet the settings
    // are just replaced, and insertDocument() counts them later.
    const bool stored = documentsById_.value(storedId(document->id)) == document;
    if (stored) {
        // Holding comes before releasing, so giving a document the settings it already has takes
        // the count from 1 to 2 and back, and the entry stays in the map. Both come before
        // setSettings(), while document->settings() still returns the old object.
        hold(settings);
        release(document->settings());
    }
    document->setSettings(std::move(settings));
}

void ScriptManager::hold(const std::shared_ptr<CRVSettings>& settings)
{
    if (!settings) return;
    // The first hold creates the entry, and later ones for the same id raise its count.
    HeldSettings& held = heldSettingsById_[storedId(settings->id)];
    held.settings = settings;
    ++held.holders;
}

void ScriptManager::release(const std::shared_ptr<CRVSettings>& settings)
{
    if (!settings) return;
    const auto found = heldSettingsById_.find(storedId(settings->id));
    // With two documents sharing one settings object, the first release leaves a count of 1 and
    // the second erases the entry, giving up the map's share in the object. An id that is not held
    // is passed over.
    if (found != heldSettingsById_.end() && --found->holders <= 0) heldSettingsById_.erase(found);
}

} // namespace corvane
