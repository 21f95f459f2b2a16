#pragma once

#include <QUrl>

#include <optional>
#include <string>

namespace corvane {

// The URL an argument names: a file URL when a file or folder exists at the argument taken as a
// path (relative to the current folder), else the argument read as a URL text; none for an empty
// argument or a text that is no valid URL.
std::optional<QUrl> argumentUrl(const std::string& argument);

} // namespace corvane
