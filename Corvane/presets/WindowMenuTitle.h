#pragma once

#include <QString>

#include <string>

namespace corvane {

// A title from another program, as a menu item shows it: without control characters (line
// breaks and tabs become spaces; bidirectional overrides, embeddings and isolates go, so that no
// title reads as another), cut with an ellipsis past maxMenuTitleLength characters as the eye
// counts them, and with "&" shown rather than taken as the mark of a shortcut letter.
QString windowMenuTitle(const std::string& title);

inline constexpr qsizetype maxMenuTitleLength = 60;

} // namespace corvane
