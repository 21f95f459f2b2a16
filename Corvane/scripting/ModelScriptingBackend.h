#pragma once

#include "Corvane/scripting/AnswerHome.h"
#include "Corvane/scripting/ApplicationScripting.h"
#include "Corvane/scripting/ScriptingBackend.h"
#include "Corvane/scripting/ScriptingServices.h"


#include <functional>
#include <memory>

namespace corvane {

class CRVDocument;
class CRVSettings;
class ScriptManager;

// The scripting object model of the running application behind the bus: the scripting store's
// snapshots and settings objects, named by their ids, and the application's commands over the
// documents manager, the presets and the main window that the services reach.
// Used on the thread that made it (the GUI thread). An export's render and write, a snap's grab
// of a screen or window, the reading of the pictures that an update or a string value names, the
// writing of a string value's pictures and a preset's encoding run on the pool for long work; a
// save's or a select's packages are written on the documents' saving thread. Each answers back on
// the GUI thread.
class ModelScriptingBackend final : public ScriptingBackend {
public:
    // `quit` is the application's own quit path (the one a quit from the menu takes); it is
    // called after the quit command has answered.
    ModelScriptingBackend(ScriptManager& store, ScriptingServices services, std::function<void()> quit);
    ~ModelScriptingBackend() override;

    QStringList list(const QString& commandName) override;
    void snap(const ScriptArguments& arguments, ScriptCompletion<QUuid> done) override;
    ScriptResult<QUuid> makeSnapshot(std::size_t index) override;
    ScriptResult<QUuid> makeSettings(std::size_t index) override;
    ScriptResult<void> insertSettings(const QUuid& settings, std::size_t index) override;
    ScriptResult<void> deleteSnapshot(const QUuid& snapshot) override;
    ScriptResult<void> deleteSettings(const QUuid& settings) override;
    std::size_t snapshotCount() const override;
    std::size_t settingsCount() const override;
    QList<QUuid> orderedSnapshots() const override;
    QList<QUuid> orderedSettings() const override;
    void quit() override;
    ScriptResult<void> open() override;
    ScriptResult<void> print() override;
    void hideSidebar() override;

    bool hasSnapshot(const QUuid& snapshot) const override;
    ScriptResult<QString> snapshotName(const QUuid& snapshot) const override;
    ScriptResult<void> setSnapshotName(const QUuid& snapshot, const QString& name) override;
    ScriptResult<QUuid> snapshotSettings(const QUuid& snapshot) const override;
    ScriptResult<void> setSnapshotSettings(const QUuid& snapshot, const QUuid& settings) override;
    void saveSnapshot(const QUuid& snapshot, ScriptCompletion<void> done) override;
    void selectSnapshot(const QUuid& snapshot, ScriptCompletion<void> done) override;
    void exportSnapshot(const QUuid& snapshot, const ScriptArguments& arguments, ScriptCompletion<void> done) override;

    bool hasSettings(const QUuid& settings) const override;
    ScriptResult<QString> settingsName(const QUuid& settings) const override;
    ScriptResult<void> setSettingsName(const QUuid& settings, const QString& name) override;
    ScriptResult<QString> settingsStringValue(const QUuid& settings) const override;
    ScriptResult<void> setSettingsStringValue(const QUuid& settings, const QString& value) override;
    void updateSettings(const QUuid& settings, const ScriptArguments& arguments, ScriptCompletion<void> done) override;
    ScriptResult<void> saveSettings(const QUuid& settings, const ScriptArguments& arguments) override;
    void readSettingsStringValue(const QUuid& settings, ScriptCompletion<QString> done) override;
    void writeSettingsStringValue(const QUuid& settings, const QString& value, ScriptCompletion<void> done) override;
    void storeSettings(const QUuid& settings, const ScriptArguments& arguments, ScriptCompletion<void> done) override;

private:
    // The store's snapshot of that id; none when the store has none.
    std::shared_ptr<CRVDocument> snapshot(const QUuid& id) const;
    // A settings object of the store's list, or the own settings of one of its snapshots.
    std::shared_ptr<CRVSettings> settings(const QUuid& id) const;
    // Once a deleted look is held by no element and no snapshot, the files its pictures were
    // written to for its string value go, but for those that a held look names too.
    void removePictureFilesOfUnheld(const CRVSettings& look) const;

    ScriptManager& store_;
    ScriptingServices services_;
    ApplicationScripting application_;
    std::function<void()> quit_;
    // On the thread that made the backend: where the answers of work done elsewhere go.
    std::shared_ptr<AnswerHome> home_ = std::make_shared<AnswerHome>();
};

} // namespace corvane
