#pragma once

#include "Corvane/scripting/ScriptingBackend.h"

#include <QVariantMap>

#include <optional>

namespace corvane {

// The named arguments of script commands as they come over the bus. A key that a command does not
// know is ignored, and so is an argument that must be text but is not: it counts as absent.

SnapRequest snapRequestFrom(const QVariantMap& arguments);
SettingsUpdateRequest settingsUpdateRequestFrom(const QVariantMap& arguments);
// None without a "File" that names a local file: an absolute path or a "file:" URL.
std::optional<SnapshotExportRequest> exportRequestFrom(const QVariantMap& arguments);
// The text of an argument, when it is text.
std::optional<QString> textArgument(const QVariantMap& arguments, const QString& key);

} // namespace corvane
