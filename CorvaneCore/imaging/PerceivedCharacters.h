#pragma once

#include <QString>

#include <vector>

namespace corvane {

// The user-perceived characters (grapheme clusters) of the text: the unit in which the lengths
// of colour texts are counted.
std::vector<QString> perceivedCharacters(const QString& text);

} // namespace corvane
