#pragma once

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "CorvaneCore/model/values/Padding.h"
#include "CorvaneCore/model/values/Position.h"

namespace corvane {

// The overlay of the keys pressed during a recording, drawn as key caps over the movie.
struct HotKeyAttributes {
    // The look of the key caps; the symbol themes show modifier keys as symbols.
    enum class KeyTheme { gray, dark, symbolgray, symboldark };

    bool showHotKey = false;
    Padding padding = Padding(0.01); // fractions of the render size: top/bottom of the height, sides of the width
    Position position = Position::bottomCenter;
    double scale = 0.1; // base key size as a fraction of the smaller side of the render size
    KeyTheme keyTheme = KeyTheme::gray;
};

template <>
struct EnumTexts<HotKeyAttributes::KeyTheme> {
    static constexpr std::array texts{std::string_view("gray"), std::string_view("dark"),
                                      std::string_view("symbolgray"), std::string_view("symboldark")};
};

DecodeStatus decodeValue(const Json& json, HotKeyAttributes& value);
Encoded encodeValue(const HotKeyAttributes& value);

} // namespace corvane
