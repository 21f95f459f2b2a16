#pragma once

#include "CorvaneCore/snapshot/ClassRangeNode.h"

#include <QString>

#include <expected>
#include <optional>
#include <string>

namespace corvane {

enum class HighlightedHtmlError {
    endSpanWithoutStart, // more closing tags than opening ones
};

std::string errorDescription(HighlightedHtmlError error);
std::optional<std::string> errorFailureReason(HighlightedHtmlError error);

// Reads the highlighter's answer: text runs, with their character references decoded, are
// appended to `text`, and spans become the tree below the returned root. Text after the last
// readable tag is appended as it stands. On failure `text` holds what was read before it.
std::expected<ClassRangeNode, HighlightedHtmlError> parseHighlightedHtml(const QString& html, QString& text);

} // namespace corvane
