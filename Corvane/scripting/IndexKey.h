#pragma once

#include "Corvane/scripting/CodingKey.h"

#include <cstdint>

namespace corvane {

// The key of a list element: its position, as a number and as decimal text.
struct IndexKey : CodingKey {
    explicit IndexKey(std::int64_t index);
    // Any text makes a key; its number is the text read as a decimal integer (optional sign,
    // digits), none when the text is no such number.
    explicit IndexKey(const QString& text);
};

} // namespace corvane
