#pragma once

#include "Corvane/scripting/LocalFileError.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <expected>
#include <optional>

namespace corvane {

// A command's arguments by name, as the scripting transport hands them over.
using ScriptArguments = QVariantMap;

// The argument of that name when it is text; none when it is absent or of another kind (a
// number, a list), which commands pass over as if it were absent.
std::optional<QString> textArgument(const ScriptArguments& arguments, const QString& name);

// The argument of that name as a local file: a file URL, given as a URL or as its text, or an
// absolute path; for anything else (another scheme, a relative path, no argument) the reason.
std::expected<QUrl, LocalFileError> fileArgument(const ScriptArguments& arguments, const QString& name);

// A text naming a local file: a "file:" URL or an absolute path; for anything else the reason.
std::expected<QUrl, LocalFileError> localFile(const QString& text);
std::optional<QUrl> localFileUrl(const QString& text);

} // namespace corvane
