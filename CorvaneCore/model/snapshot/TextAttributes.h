#pragma once

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "CorvaneCore/model/values/Padding.h"

#include <optional>
#include <string>

namespace corvane {

// How the code text of a snapshot is set. Nothing is validated here; the renderer applies the
// fallbacks (the code font for no name, 13 points for a size that is not above 0).
struct TextAttributes {
    std::optional<std::string> fontName = std::string(); // empty or absent: no font chosen
    double fontSize = 13;
    Padding padding = Padding(10);
    std::string language;                             // highlighter identifier; empty detects it
    std::optional<std::string> theme = std::string(); // built-in theme used when the snapshot has none

    // The font name when one was chosen (absent for an absent or empty name).
    std::optional<std::string> nonEmptyFontName() const;
    // The theme name, empty when absent.
    std::string themeName() const;
};

DecodeStatus decodeValue(const Json& json, TextAttributes& value);
Encoded encodeValue(const TextAttributes& value);

} // namespace corvane
