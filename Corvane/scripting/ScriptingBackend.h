#pragma once

#include "Corvane/scripting/AppleScriptError.h"
#include "Corvane/scripting/ScriptArguments.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstddef>
#include <expected>
#include <functional>

namespace corvane {

template <typename T>
using ScriptResult = std::expected<T, AppleScriptError>;

// How a long command answers. It is called exactly once, on any thread; the caller's reply waits
// for it, other callers do not.
template <typename T>
using ScriptCompletion = std::function<void(ScriptResult<T>)>;

// The scripting object model as the bus service needs it: the application's commands and
// elements, scripted snapshots and scripted settings objects, each object named by its id.
// Commands get their named arguments as scripts gave them (values of the bus's own kinds made
// empty, see busScriptArguments) and check them as the commands say.
// Everything is called on the GUI thread. Operations that may take long (a snap, saving or
// showing a document, an export, an update that loads an image) answer through a completion,
// so that an implementation may answer later; the others answer at once. The application's
// (ModelScriptingBackend) does that work away from the GUI thread.
// A settings object is found by its id whether it is an element of the application or the
// settings of a snapshot.
class ScriptingBackend {
public:
    virtual ~ScriptingBackend() = default;

    // The application.
    virtual QStringList list(const QString& commandName) = 0;
    virtual void snap(const ScriptArguments& arguments, ScriptCompletion<QUuid> done) = 0;
    // A new object, inserted into its list at `index` (0...count; count appends). An index past
    // the end is notFound and makes nothing.
    virtual ScriptResult<QUuid> makeSnapshot(std::size_t index) = 0;
    virtual ScriptResult<QUuid> makeSettings(std::size_t index) = 0;
    // Lists a settings object that exists but is no element (a snapshot's own, or one deleted from
    // the list that a snapshot still holds) at `index`: notFound for no settings object or an
    // index past the end, invalid for one the list already holds.
    virtual ScriptResult<void> insertSettings(const QUuid& settings, std::size_t index) = 0;
    virtual ScriptResult<void> deleteSnapshot(const QUuid& snapshot) = 0;
    virtual ScriptResult<void> deleteSettings(const QUuid& settings) = 0;
    // How many elements each list holds: where a new object is appended.
    virtual std::size_t snapshotCount() const { return static_cast<std::size_t>(orderedSnapshots().size()); }
    virtual std::size_t settingsCount() const { return static_cast<std::size_t>(orderedSettings().size()); }
    virtual QList<QUuid> orderedSnapshots() const = 0;
    virtual QList<QUuid> orderedSettings() const = 0;
    virtual void quit() = 0;
    virtual ScriptResult<void> open() = 0;
    virtual ScriptResult<void> print() = 0;
    virtual void hideSidebar() = 0;

    // Scripted snapshots.
    virtual bool hasSnapshot(const QUuid& snapshot) const = 0;
    virtual ScriptResult<QString> snapshotName(const QUuid& snapshot) const = 0;
    virtual ScriptResult<void> setSnapshotName(const QUuid& snapshot, const QString& name) = 0;
    virtual ScriptResult<QUuid> snapshotSettings(const QUuid& snapshot) const = 0;
    // Gives the snapshot that settings object and pushes its values into the document.
    virtual ScriptResult<void> setSnapshotSettings(const QUuid& snapshot, const QUuid& settings) = 0;
    virtual void saveSnapshot(const QUuid& snapshot, ScriptCompletion<void> done) = 0;
    virtual void selectSnapshot(const QUuid& snapshot, ScriptCompletion<void> done) = 0;
    virtual void exportSnapshot(const QUuid& snapshot, const ScriptArguments& arguments,
                                ScriptCompletion<void> done) = 0;

    // Scripted settings objects.
    virtual bool hasSettings(const QUuid& settings) const = 0;
    virtual ScriptResult<QString> settingsName(const QUuid& settings) const = 0;
    virtual ScriptResult<void> setSettingsName(const QUuid& settings, const QString& name) = 0;
    virtual ScriptResult<QString> settingsStringValue(const QUuid& settings) const = 0;
    // A string that cannot be read changes nothing and reports nothing; a look that its string
    // value would not fit is refused (unableToProcess).
    virtual ScriptResult<void> setSettingsStringValue(const QUuid& settings, const QString& value) = 0;
    virtual void updateSettings(const QUuid& settings, const ScriptArguments& arguments,
                                ScriptCompletion<void> done) = 0;
    virtual ScriptResult<void> saveSettings(const QUuid& settings, const ScriptArguments& arguments) = 0;

    // What the bus calls for the string value and the save command, which may take long: the
    // string value's pictures written to files, a string value's picture files read, a preset's
    // pictures encoded. By default they answer at once through the calls above.
    virtual void readSettingsStringValue(const QUuid& settings, ScriptCompletion<QString> done)
    {
        done(settingsStringValue(settings));
    }
    virtual void writeSettingsStringValue(const QUuid& settings, const QString& value, ScriptCompletion<void> done)
    {
        done(setSettingsStringValue(settings, value));
    }
    virtual void storeSettings(const QUuid& settings, const ScriptArguments& arguments, ScriptCompletion<void> done)
    {
        done(saveSettings(settings, arguments));
    }
};

} // namespace corvane
