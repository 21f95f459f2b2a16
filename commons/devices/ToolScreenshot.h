#pragma once

#include <QImage>

#include <optional>
#include <string_view>

namespace wren {

// Makes a tool write a PNG into a fresh temporary file and decodes it. The file's path, quoted
// for the shell, is appended to `commandLine`. The file and its folder are removed afterwards,
// whatever the outcome; `function` names the caller in log entries.
std::optional<QImage> screenshotThroughFile(std::string_view commandLine, std::string_view function);

} // namespace wren
