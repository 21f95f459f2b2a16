#pragma once

#include <QString>

#include <cstdint>
#include <string_view>

namespace corvane {

// Reads text as a hexadecimal scanner does: an optional "0X", then the leading run of digits;
// 0 when there is none. Callers pass at most eight digits, so nothing overflows.
std::uint32_t scanHex(const QString& text);

// The UTF-8 text as the colour readers take it: white space at both ends and one leading "#"
// dropped, upper-cased.
QString bareHexText(std::string_view text);

} // namespace corvane
