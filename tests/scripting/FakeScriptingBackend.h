/*
 * Keeps snapshots and settings in two maps by id and their order in two lists, all open to the
 * test. Commands first note what they were given, then take the outcome the test has set. Calls
 * with a completion end in finish(), which answers at once or, while holdLongCommands is set,
 * queues the answer until releaseHeld(). The mutex covers that queue alone, so the other fields
 * must not be used from two threads at once.
 */
#pragma once

// The scripting object model as a small in-memory store, for the bus service's tests and
// benchmark: it keeps what the commands give it and answers with what a test sets up.

#include "Corvane/scripting/ScriptingBackend.h"

#include <QMap>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane::testing {

class FakeScriptingBackend : public ScriptingBackend {
public:
    struct Snapshot {
        QString name = "Corvane Snapshot";
        // A key of the settings map, where makeSnapshot puts an entry for each new snapshot.
        QUuid settings;
        // Filled by snap(); a snapshot from makeSnapshot alone has none.
        std::optional<QVariant> content;
    };
    struct Settings {
        QString name = "Corvane Settings";
        QString stringValue = "drawBackground=true";
    };

    // What the commands were given, in order.
    std::vector<QString> listed;
    std::vector<ScriptArguments> snaps;
    std::vector<std::pair<QUuid, ScriptArguments>> exports;
    std::vector<std::pair<QUuid, ScriptArguments>> updates;
    std::vector<std::pair<QUuid, ScriptArguments>> savedSettings;
    std::vector<QString> commands; // "save", "select", "quit", "open", "print", "hideSidebar"
    // What the next save, select, export or update answers.
    ScriptResult<void> nextOutcome;
    // What a string value set answers; a refused one keeps the value.
    ScriptResult<void> stringValueOutcome;
    // Long commands wait until released, as if they ran on another thread.
    bool holdLongCommands = false;

    QMap<QUuid, Snapshot> snapshots;
    QMap<QUuid, Settings> settings;
    QList<QUuid> snapshotOrder;
    // Holds just the settings that stand on their own. Those made along with a snapshot are in the
    // map but not here, unless insertSettings adds them.
    QList<QUuid> settingsOrder;

    // Ends the held commands, from another thread when asked.
    void releaseHeld(bool fromAnotherThread = false)
    {
        std::vector<std::function<void()>> answers;
        {
            std::lock_guard lock(heldMutex_);
            // Taken out under the lock but run after it: an answer may start another long command,
            // whose finish() locks the same mutex. What is queued meanwhile waits for the next
            // release.
            answers.swap(held_);
        }
        const auto answerAll = [answers] {
            for (const auto& answer : answers) answer();
        };
        // The join means that all answers have run by the time this returns, on either path, so a
        // test can check the results right away.
        if (fromAnotherThread)
            std::thread(answerAll).join();
        else
            answerAll();
    }
    // Drops the held commands without answering them.
    void dropHeld()
    {
        std::lock_guard lock(heldMutex_);
        held_.clear();
    }
    std::size_t heldCount() const
    {
        std::lock_guard lock(heldMutex_);
        return held_.size();
    }

    QStringList list(const QString& commandName) override
    {
        listed.push_back(commandName);
        if (commandName == "themes list") return {"dracula", "xcode"};
        if (commandName == "gradients list") return {"Sunset", "Ocean"};
        // An unknown name is noted all the same and gives an empty list, not an error.
        return {};
    }
    // Only a "Text" makes content here.
    void snap(const ScriptArguments& arguments, ScriptCompletion<QUuid> done) override
    {
        snaps.push_back(arguments);
        if (!arguments.contains("Text"))
            return finish([done] { done(std::unexpected(AppleScriptError::Error::notFound)); });
        // An index equal to the size appends and passes the check in makeSnapshot, so the result
        // always holds an id here.
        const QUuid made = *makeSnapshot(static_cast<std::size_t>(snapshotOrder.size()));
        snapshots[made].content = arguments.value("Text");
        // Only the answer can be held back: the snapshot and its content are in the store already.
        finish([done, made] { done(made); });
    }
    ScriptResult<QUuid> makeSnapshot(std::size_t index) override
    {
        // The index may equal the size, which appends: with two snapshots 0 to 2 are accepted and
        // 3 is not found.
        if (index > static_cast<std::size_t>(snapshotOrder.size()))
            return std::unexpected(AppleScriptError::Error::notFound);
        const QUuid id = QUuid::createUuid();
        const QUuid own = QUuid::createUuid();
        settings.insert(own, {});
        snapshots.insert(id, {.name = "Corvane Snapshot", .settings = own, .content = std::nullopt});
        snapshotOrder.insert(static_cast<qsizetype>(index), id);
        return id;
    }
    ScriptResult<QUuid> makeSettings(std::size_t index) override
    {
        if (index > static_cast<std::size_t>(settingsOrder.size()))
            return std::unexpected(AppleScriptError::Error::notFound);
        const QUuid id = QUuid::createUuid();
        settings.insert(id, {});
        settingsOrder.insert(static_cast<qsizetype>(index), id);
        return id;
    }
    ScriptResult<void> insertSettings(const QUuid& id, std::size_t index) override
    {
        // Both checks come before any change, so a refusal leaves the list as it was. An id can be
        // listed once; a second insert is invalid, not a move.
        if (!settings.contains(id) || index > static_cast<std::size_t>(settingsOrder.size()))
            return std::unexpected(AppleScriptError::Error::notFound);
        if (settingsOrder.contains(id)) return std::unexpected(AppleScriptError::Error::invalid);
        settingsOrder.insert(static_cast<qsizetype>(index), id);
        return {};
    }
    ScriptResult<void> deleteSnapshot(const QUuid& id) override
    {
        // The removal doubles as the check that the snapshot exists. The settings made with it
        // stay in their map.
        if (!snapshotOrder.removeOne(id)) return std::unexpected(AppleScriptError::Error::notFound);
        snapshots.remove(id);
        return {};
    }
    ScriptResult<void> deleteSettings(const QUuid& id) override
    {
        // Goes by the list, not the map, so a snapshot's own settings are not found here and stay.
        if (!settingsOrder.removeOne(id)) return std::unexpected(AppleScriptError::Error::notFound);
        settings.remove(id);
        return {};
    }
    QList<QUuid> orderedSnapshots() const override { return snapshotOrder; }
    QList<QUuid> orderedSettings() const override { return settingsOrder; }
    void quit() override { commands.push_back("quit"); }
    ScriptResult<void> open() override
    {
        // Noted before the refusal, so a test can tell a refused call from one that never arrived.
        commands.push_back("open");
        return std::unexpected(AppleScriptError::Error::operationNotPermitted);
    }
    ScriptResult<void> print() override
    {
        commands.push_back("print");
        return std::unexpected(AppleScriptError::Error::operationNotPermitted);
    }
    void hideSidebar() override { commands.push_back("hideSidebar"); }

    bool hasSnapshot(const QUuid& id) const override { return snapshots.contains(id); }
    // An unknown id gives the default name and no error, since value() falls back to a default
    // Snapshot; hasSnapshot() is what tells the two apart.
    ScriptResult<QString> snapshotName(const QUuid& id) const override { return snapshots.value(id).name; }
    ScriptResult<void> setSnapshotName(const QUuid& id, const QString& name) override
    {
        // An id not yet in the map gets an entry here, but no place in snapshotOrder.
        snapshots[id].name = name;
        return {};
    }
    ScriptResult<QUuid> snapshotSettings(const QUuid& id) const override { return snapshots.value(id).settings; }
    ScriptResult<void> setSnapshotSettings(const QUuid& id, const QUuid& given) override
    {
        snapshots[id].settings = given;
        return {};
    }
    void saveSnapshot(const QUuid&, ScriptCompletion<void> done) override { command("save", std::move(done)); }
    void selectSnapshot(const QUuid&, ScriptCompletion<void> done) override { command("select", std::move(done)); }
    void exportSnapshot(const QUuid& id, const ScriptArguments& arguments, ScriptCompletion<void> done) override
    {
        exports.emplace_back(id, arguments);
        command("export", std::move(done));
    }

    bool hasSettings(const QUuid& id) const override { return settings.contains(id); }
    ScriptResult<QString> settingsName(const QUuid& id) const override { return settings.value(id).name; }
    ScriptResult<void> setSettingsName(const QUuid& id, const QString& name) override
    {
        settings[id].name = name;
        return {};
    }
    ScriptResult<QString> settingsStringValue(const QUuid& id) const override { return settings.value(id).stringValue; }
    ScriptResult<void> setSettingsStringValue(const QUuid& id, const QString& value) override
    {
        if (!stringValueOutcome) return stringValueOutcome;
        settings[id].stringValue = value;
        return {};
    }
    void updateSettings(const QUuid& id, const ScriptArguments& arguments, ScriptCompletion<void> done) override
    {
        updates.emplace_back(id, arguments);
        command("update", std::move(done));
    }
    ScriptResult<void> saveSettings(const QUuid& id, const ScriptArguments& arguments) override
    {
        savedSettings.emplace_back(id, arguments);
        return nextOutcome;
    }
    // The string value and the preset save take long like the other long commands.
    void readSettingsStringValue(const QUuid& id, ScriptCompletion<QString> done) override
    {
        // The value is read when the call comes, so a change made while the answer is held does
        // not show in it.
        finish([done, value = settingsStringValue(id)] { done(value); });
    }
    void writeSettingsStringValue(const QUuid& id, const QString& value, ScriptCompletion<void> done) override
    {
        // Unlike the read, the write itself waits: the old value stays until the release,
        // dropHeld() discards the change, and a release from another thread writes on that thread.
        finish([this, done, id, value] { done(setSettingsStringValue(id, value)); });
    }
    void storeSettings(const QUuid& id, const ScriptArguments& arguments, ScriptCompletion<void> done) override
    {
        // The arguments are noted and the outcome fixed at once; only the answer can be held.
        const auto outcome = saveSettings(id, arguments);
        finish([done, outcome] { done(outcome); });
    }

private:
    void command(const QString& name, ScriptCompletion<void> done)
    {
        // Export and update are already noted, with id and arguments, in lists of their own.
        if (name != "export" && name != "update") commands.push_back(name);
        // Copied now, so setting nextOutcome while this answer is held affects later commands
        // only. It is not reset after use.
        const auto outcome = nextOutcome;
        finish([done, outcome] { done(outcome); });
    }
    void finish(std::function<void()> answer)
    {
        // Runs on the caller's thread, before the command returns and without the lock, so the
        // answer may call back into this object.
        if (!holdLongCommands) return answer();
        std::lock_guard lock(heldMutex_);
        held_.push_back(std::move(answer));
    }

    mutable std::mutex heldMutex_;
    std::vector<std::function<void()>> held_;
};

} // namespace corvane::testing
