#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace corvane {

// A command's arguments by name, as the scripting transport hands them over.
using ScriptArguments = QVariantMap;

// The argument of that name when it is text; none when it is absent or of another kind (a
// number, a list), which commands pass over as if it were absent.
std::optional<QString> textArgument(const ScriptArguments& arguments, const QString& name);

// The argument of that name as a local file: a file URL, given as a URL or as its text, or an
// absolute path; none for anything else (another scheme, a relative path, no argument).
std::optional<QUrl> fileUrlArgument(const ScriptArguments& arguments, const QString& name);

// A text naming a local file: a "file:" URL or an absolute path; none for anything else.
std::optional<QUrl> localFileUrl(const QString& text);

} // namespace corvane
