#pragma once

#include "command-line/CommandExit.h"

#include <QImage>
#include <QString>

#include <optional>
#include <string>
#include <variant>

namespace corvane {

// What a snapshot shows: a text, drawn as highlighted code, or an image.
using SnapshotContent = std::variant<QString, QImage>;

// The content of the clipboard: the first type the owner offers that is UTF-8 text or an
// image which decodes. None without a display, an owner or such a type.
std::optional<SnapshotContent> clipboardContent();

// The content an argument names: the image or the text of the file or URL it names, else (for an
// argument that names no file, or a folder) the argument's own text. A file or address that
// cannot be read, or whose bytes are neither an image nor text, stops the command with a message.
std::expected<SnapshotContent, CommandExit> argumentContent(const std::string& argument);

// True for content that cannot be rendered: an empty text.
bool isEmptyContent(const SnapshotContent& content);

} // namespace corvane
