#pragma once

#include <QString>

#include <cstdint>

namespace corvane {

// Reads text as a hexadecimal scanner does: an optional "0X", then the leading run of digits;
// 0 when there is none. Callers pass at most eight digits, so nothing overflows.
std::uint32_t scanHex(const QString& text);

} // namespace corvane
