#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace corvane {

// Where scripting lives on the session bus: the application's own object, and below it one
// object per scripted snapshot and per scripted settings object, named by the id's 32 hex digits.
namespace scriptingBus {
inline constexpr const char* rootPath = "/com/wrenfold/Corvane";
inline constexpr const char* snapshotsPath = "/com/wrenfold/Corvane/Snapshot";
inline constexpr const char* settingsPath = "/com/wrenfold/Corvane/Settings";
inline constexpr const char* applicationInterface = "com.wrenfold.Corvane.Scripting";
inline constexpr const char* snapshotInterface = "com.wrenfold.Corvane.Scripting.Snapshot";
inline constexpr const char* settingsInterface = "com.wrenfold.Corvane.Scripting.Settings";
// The error name of a failure is this followed by "E" and its number.
inline constexpr const char* errorNamePrefix = "com.wrenfold.Corvane.ScriptError.";
} // namespace scriptingBus

enum class ScriptObjectKind { snapshot, settings };

struct ScriptObjectRef {
    ScriptObjectKind kind;
    QUuid id;
};

QString scriptObjectPath(ScriptObjectKind kind, const QUuid& id);
// The object that a path names, when it has the form of one (whether it exists is not asked).
std::optional<ScriptObjectRef> scriptObjectAt(const QString& path);
// The id as scripts read it: the UUID's standard text form, in capitals.
QString scriptObjectIdText(const QUuid& id);
QString scriptErrorName(int number);

} // namespace corvane
