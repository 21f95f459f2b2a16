#pragma once

#include <QUrl>

#include <filesystem>

namespace corvane {

// The path of a local file's URL with the bytes the URL carries. A file name is bytes, which need
// not be UTF-8; a QString on the way (QUrl::toLocalFile) replaces what is not, and the file is
// then missed. Empty for a URL that is not a local file, or whose path holds a NUL.
std::filesystem::path localFilePath(const QUrl& url);

} // namespace corvane
