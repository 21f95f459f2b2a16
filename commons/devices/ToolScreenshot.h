#pragma once

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wren {

// Makes a tool write a PNG into a fresh temporary file and decodes it. `commandLine` receives
// the file's path, already quoted for the shell. The file and its folder are removed afterwards,
// whatever the outcome; `function` names the caller in log entries.
std::optional<QImage> screenshotThroughFile(const std::function<std::string(std::string_view quotedPath)>& commandLine,
                                            std::string_view function);

} // namespace wren
