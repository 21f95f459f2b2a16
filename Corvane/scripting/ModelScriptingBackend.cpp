/*
 * Carries out a script's requests on the snapshots and settings of one store, found by id, and
 * answers with a value or an AppleScriptError. Short requests work and answer within the call.
 * Those that grab, render, encode or decode pictures check what they can first, then hand the
 * heavy part to another thread and answer through their completion. What answerLater runs comes
 * back through the home, which the destructor closes so that no late answer reaches the store.
 * Deletions also remove picture files that no remaining look needs.
 */
#include "Corvane/scripting/ModelScriptingBackend.h"

#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/scripting/CRVDocument.h"
#include "Corvane/scripting/CRVListCommand.h"
#include "Corvane/scripting/CRVSettings.h"
#include "Corvane/scripting/CRVSnapCommand.h"
#include "Corvane/scripting/ScriptImageFiles.h"
#include "Corvane/scripting/ScriptManager.h"
#include "Corvane/scripting/ScriptingQuit.h"
#include "platform/system/WorkPools.h"

#include <QThreadPool>

#include <algorithm>
#include <iterator>

namespace corvane {
namespace {

// The answer for an id that finds nothing. It carries no value type, so methods with different
// results can all return it.
std::unexpected<AppleScriptError> modelObjectNotFound()
{
    return std::unexpected(AppleScriptError{AppleScriptError::Error::notFound});
}

// Scripted objects' ids are UUID texts; the bus names them by QUuid.
QUuid modelObjectId(const QString& id) { return QUuid::fromString(id); }

// Runs `work` on the pool for long work and hands its result to `answer` on the home's thread, unless
// the home is closed by then: long work holds up no other caller.
template <typename Result>
void answerLater(const std::shared_ptr<AnswerHome>& home, std::function<Result()> work,
                 std::function<void(Result)> answer)
{
    // The task shares ownership of the home, which therefore outlives a backend destroyed
    // meanwhile. The work itself must not use the backend, which may be gone while it runs.
    longWorkPool().start([home, work = std::move(work), answer = std::move(answer)] {
        // The capture's initializer calls work() here, on the pool's thread, before anything is
        // posted; only the call of answer waits for the home's thread.
        home->post([answer, result = work()] { answer(result); });
    });
}

// Runs on the pool's thread, so it takes nothing but URLs and touches neither the store nor a
// look.
LoadedPictures loadPictures(const std::vector<QUrl>& files)
{
    LoadedPictures loaded;
    for (const QUrl& file : files) loaded.insert(file, CRVImage::load(file));
    return loaded;
}

} // namespace

// Members are initialized in the order of their declaration, not of this list: services_ must be
// declared before application_, so that it is copied before the parameter is moved from.
ModelScriptingBackend::ModelScriptingBackend(ScriptManager& store, ScriptingServices services, std::function<void()> quit)
    : store_(store), services_(services), application_(std::move(services)), quit_(std::move(quit))
{
}

ModelScriptingBackend::~ModelScriptingBackend()
{
    // Work still running elsewhere finds the home closed and answers no one.
    home_->close();
}

QStringList ModelScriptingBackend::list(const QString& commandName)
{
    // Where perform gives no list the answer is an empty one, which a caller cannot tell from a
    // list without entries.
    return CRVListCommand::perform(commandName).value_or(QStringList{});
}

void ModelScriptingBackend::snap(const ScriptArguments& arguments, ScriptCompletion<QUuid> done)
{
    const ScriptSnapSources& sources = services_.snapSources;
    auto target = CRVSnapCommand::resolve(arguments, sources);
    if (!target) return done(modelObjectNotFound());
    const auto made = [](const std::expected<std::shared_ptr<CRVDocument>, AppleScriptError>& appended) -> ScriptResult<QUuid> {
        if (!appended) return std::unexpected(appended.error());
        return modelObjectId((*appended)->id);
    };
    // Text content needs no grab: it is appended and answered within this call, without the
    // beforeGrab hook.
    if (const auto* text = std::get_if<SnapshotContent>(&*target)) return done(made(CRVSnapCommand::append(*text, store_)));
    // A snapshot that could not be kept is not grabbed.
    if (auto room = store_.roomForDocument(); !room) return done(std::unexpected(room.error()));
    // The hook returns before the work is queued, so whatever it does on this thread comes before
    // the grab.
    if (sources.beforeGrab) sources.beforeGrab();
    // Grabbing a large screen and reading it back take long. The store is the backend's: reached
    // only while the home is open, which the backend closes as it goes.
    answerLater<CRVSnapCommand::Taken>(
        home_, [target = std::move(*target), sources] { return CRVSnapCommand::take(target, sources); },
        [&store = store_, made, done = std::move(done)](const CRVSnapCommand::Taken& content) {
            if (!content) return done(std::unexpected(content.error()));
            // The room checked before the grab may have been filled while it ran, so the result of
            // append decides the answer.
            done(made(CRVSnapCommand::append(*content, store)));
        });
}

ScriptResult<QUuid> ModelScriptingBackend::makeSnapshot(std::size_t index)
{
    auto document = std::make_shared<CRVDocument>();
    // Read before the move below, which leaves the pointer empty.
    const QUuid id = modelObjectId(document->id);
    if (auto inserted = store_.insertDocument(std::move(document), index); !inserted)
        return std::unexpected(inserted.error());
    return id;
}

ScriptResult<QUuid> ModelScriptingBackend::makeSettings(std::size_t index)
{
    auto settings = std::make_shared<CRVSettings>();
    // As in makeSnapshot, the id has to be taken while the pointer still holds the object.
    const QUuid id = modelObjectId(settings->id);
    if (auto inserted = store_.insertSettings(std::move(settings), index); !inserted)
        return std::unexpected(inserted.error());
    return id;
}

ScriptResult<void> ModelScriptingBackend::insertSettings(const QUuid& settings, std::size_t index)
{
    // The lookup reaches beyond the list, so a look found here need not be listed yet; only an
    // unlisted one is inserted.
    auto object = this->settings(settings);
    if (!object) return modelObjectNotFound();
    // Listed twice, one object would answer for two elements and a delete would leave it listed.
    if (store_.listsSettings(settings))
        return std::unexpected(AppleScriptError(AppleScriptError::Error::invalid, "The settings are listed already."));
    return store_.insertSettings(std::move(object), index);
}

ScriptResult<void> ModelScriptingBackend::deleteSnapshot(const QUuid& snapshot)
{
    // Fetched before the removal, after which the id may find nothing. An unknown id is not turned
    // away here: removeDocument gives the answer for it.
    const auto document = this->snapshot(snapshot);
    auto removed = store_.removeDocument(store_.indexOf(snapshot), services_.documents());
    if (removed && document) removePictureFilesOfUnheld(*document->settings());
    return removed;
}

ScriptResult<void> ModelScriptingBackend::deleteSettings(const QUuid& settings)
{
    // This pointer keeps the look alive past its removal, so that its pictures can still be
    // compared with those in use.
    const auto object = this->settings(settings);
    auto removed = store_.removeSettings(store_.settingsIndexOf(settings));
    if (removed && object) removePictureFilesOfUnheld(*object);
    return removed;
}

void ModelScriptingBackend::removePictureFilesOfUnheld(const CRVSettings& look) const
{
    // A look the store still reaches keeps its files. The test means something only after the
    // removal, so callers remove first.
    if (store_.reachableSettings(modelObjectId(look.id))) return;
    std::vector<QImage> dropped = look.pictures();
    if (dropped.empty()) return;
    // Looks may share a picture: if A and B both hold P and A is deleted, dropped has P and so has
    // kept, which tells removeFiles that P is still in use. A look both listed and used by a
    // snapshot is gathered twice, which only repeats its pictures.
    std::vector<QImage> kept;
    const auto keep = [&kept](const CRVSettings& held) { std::ranges::move(held.pictures(), std::back_inserter(kept)); };
    for (const auto& listed : store_.settings()) keep(*listed);
    for (const auto& document : store_.documents()) keep(*document->settings());
    ScriptImageFiles::removeFiles(dropped, kept);
}

std::size_t ModelScriptingBackend::snapshotCount() const { return store_.documents().size(); }

std::size_t ModelScriptingBackend::settingsCount() const { return store_.settings().size(); }

QList<QUuid> ModelScriptingBackend::orderedSnapshots() const
{
    QList<QUuid> ids;
    for (const auto& document : store_.documents()) ids.append(modelObjectId(document->id));
    return ids;
}

QList<QUuid> ModelScriptingBackend::orderedSettings() const
{
    QList<QUuid> ids;
    for (const auto& settings : store_.settings()) ids.append(modelObjectId(settings->id));
    return ids;
}

void ModelScriptingBackend::quit()
{
    // These two steps run within the call; only quit_ is posted, and it is dropped if the backend
    // is destroyed before its turn.
    application_.quit();
    beginScriptingQuit();
    // After the reply has gone: the quit path ends the event loop that sends it.
    if (quit_) home_->post(quit_);
}

ScriptResult<void> ModelScriptingBackend::open() { return application_.open(); }

ScriptResult<void> ModelScriptingBackend::print() { return application_.print(); }

void ModelScriptingBackend::hideSidebar() { application_.hideSidebar(); }

bool ModelScriptingBackend::hasSnapshot(const QUuid& snapshot) const { return this->snapshot(snapshot) != nullptr; }

ScriptResult<QString> ModelScriptingBackend::snapshotName(const QUuid& snapshot) const
{
    const auto document = this->snapshot(snapshot);
    if (!document) return modelObjectNotFound();
    return document->name;
}

ScriptResult<void> ModelScriptingBackend::setSnapshotName(const QUuid& snapshot, const QString& name)
{
    const auto document = this->snapshot(snapshot);
    if (!document) return modelObjectNotFound();
    document->name = name;
    return {};
}

ScriptResult<QUuid> ModelScriptingBackend::snapshotSettings(const QUuid& snapshot) const
{
    const auto document = this->snapshot(snapshot);
    if (!document) return modelObjectNotFound();
    return modelObjectId(document->settings()->id);
}

ScriptResult<void> ModelScriptingBackend::setSnapshotSettings(const QUuid& snapshot, const QUuid& settings)
{
    const auto document = this->snapshot(snapshot);
    auto given = this->settings(settings);
    // Both ids are checked before anything changes, so an unknown one leaves the snapshot with its
    // present look.
    if (!document || !given) return modelObjectNotFound();
    store_.setDocumentSettings(document, std::move(given));
    return {};
}

void ModelScriptingBackend::saveSnapshot(const QUuid& snapshot, ScriptCompletion<void> done)
{
    const auto document = this->snapshot(snapshot);
    if (!document) return done(modelObjectNotFound());
    // Encoding a large look or picture takes long: written on the documents' saving thread.
    document->saveLater(services_.documents(), std::move(done));
}

void ModelScriptingBackend::selectSnapshot(const QUuid& snapshot, ScriptCompletion<void> done)
{
    const auto document = this->snapshot(snapshot);
    if (!document) return done(modelObjectNotFound());
    document->selectLater(services_.documents(), services_.mainWindow, std::move(done));
}

void ModelScriptingBackend::exportSnapshot(const QUuid& snapshot, const ScriptArguments& arguments,
                                           ScriptCompletion<void> done)
{
    const auto document = this->snapshot(snapshot);
    if (!document) return done(modelObjectNotFound());
    // The export has two halves: this one runs here, where its error is answered at once, and the
    // function it returns runs on the pool, where it must not depend on state that this thread may
    // change.
    auto work = document->prepareExport(arguments);
    if (!work) return done(std::unexpected(work.error()));
    // Rendering a large snapshot and encoding it take long.
    answerLater<ScriptResult<void>>(home_, std::move(*work), std::move(done));
}

bool ModelScriptingBackend::hasSettings(const QUuid& settings) const { return this->settings(settings) != nullptr; }

ScriptResult<QString> ModelScriptingBackend::settingsName(const QUuid& settings) const
{
    const auto object = this->settings(settings);
    if (!object) return modelObjectNotFound();
    return object->name;
}

ScriptResult<void> ModelScriptingBackend::setSettingsName(const QUuid& settings, const QString& name)
{
    const auto object = this->settings(settings);
    if (!object) return modelObjectNotFound();
    object->name = name;
    return {};
}

ScriptResult<QString> ModelScriptingBackend::settingsStringValue(const QUuid& settings) const
{
    const auto object = this->settings(settings);
    if (!object) return modelObjectNotFound();
    // Writes the text within this call, including any encoding of pictures that
    // readSettingsStringValue would leave to the pool.
    return object->stringValue();
}

ScriptResult<void> ModelScriptingBackend::setSettingsStringValue(const QUuid& settings, const QString& value)
{
    const auto object = this->settings(settings);
    if (!object) return modelObjectNotFound();
    // Applies the text within this call, with no pictures loaded beforehand as
    // writeSettingsStringValue does.
    return object->setStringValue(value);
}

void ModelScriptingBackend::updateSettings(const QUuid& settings, const ScriptArguments& arguments,
                                           ScriptCompletion<void> done)
{
    const auto object = this->settings(settings);
    if (!object) return done(modelObjectNotFound());
    const std::vector<QUrl> files = CRVSettings::pictureFiles(arguments);
    if (files.empty()) return done(object->update(arguments));
    // Reading and decoding a large picture takes long: done elsewhere, the update then here.
    answerLater<LoadedPictures>(
        home_,
        [files] { return loadPictures(files); },
        [object, arguments, done = std::move(done)](const LoadedPictures& loaded) {
            // The captured pointer keeps the look alive even if it is deleted during the load. The
            // look is changed only now, so an update without files that came meanwhile has already
            // been applied.
            done(object->update(arguments, loaded));
        });
}

ScriptResult<void> ModelScriptingBackend::saveSettings(const QUuid& settings, const ScriptArguments& arguments)
{
    const auto object = this->settings(settings);
    if (!object) return modelObjectNotFound();
    // The whole save happens within this call; storeSettings is the form that leaves the encoding
    // to the pool.
    return object->save(arguments, services_.userPresets());
}

void ModelScriptingBackend::readSettingsStringValue(const QUuid& settings, ScriptCompletion<QString> done)
{
    const auto object = this->settings(settings);
    if (!object) return done(modelObjectNotFound());
    // Only pictures that have no file yet need encoding; without them the text is quick to write
    // and is answered at once.
    if (object->picturesWithoutFiles().empty()) return done(object->stringValue());
    // Encoding a large picture into its file takes long: the whole string value is written
    // elsewhere, of the look as it is when the read comes, so that an update meanwhile leaves no
    // picture to encode here.
    answerLater<QString>(
        home_, [look = object->writtenValuesCopy()] { return look->toString(); },
        [done = std::move(done)](const QString& text) { done(text); });
}

void ModelScriptingBackend::writeSettingsStringValue(const QUuid& settings, const QString& value,
                                                     ScriptCompletion<void> done)
{
    const auto object = this->settings(settings);
    if (!object) return done(modelObjectNotFound());
    // The files are found from the text alone, so the look stays untouched until they are loaded.
    const std::vector<QUrl> files = CRVSettings::settingsStringPictureFiles(value);
    if (files.empty()) return done(object->setStringValue(value));
    // A picture file may be large, or no picture at all: read elsewhere, the string then applied here.
    answerLater<LoadedPictures>(
        home_, [files] { return loadPictures(files); },
        [object, value, done = std::move(done)](const LoadedPictures& loaded) {
            done(object->setStringValue(value, loaded));
        });
}

void ModelScriptingBackend::storeSettings(const QUuid& settings, const ScriptArguments& arguments,
                                          ScriptCompletion<void> done)
{
    const auto object = this->settings(settings);
    if (!object) return done(modelObjectNotFound());
    auto work = object->prepareSave(arguments, services_.userPresets());
    if (!work) return done(std::unexpected(work.error()));
    // Encoding a look that holds a large picture takes long; the presets are relisted once written.
    answerLater<ScriptResult<void>>(
        home_, std::move(*work),
        [userPresets = services_.userPresets, done = std::move(done)](const ScriptResult<void>& saved) {
            // The captured accessor is called only now, on the home's thread, and only after a
            // successful save. Relisting comes before the answer, so the script does not hear of
            // the save first.
            if (saved) userPresets().reloadUserSnapshotSettings();
            done(saved);
        });
}

std::shared_ptr<CRVDocument> ModelScriptingBackend::snapshot(const QUuid& id) const { return store_.document(id); }

std::shared_ptr<CRVSettings> ModelScriptingBackend::settings(const QUuid& id) const
{
    // Empty when the store reaches no such look. Sharing ownership lets callers hold the look
    // through a removal or long work.
    return store_.reachableSettings(id);
}

} // namespace corvane
