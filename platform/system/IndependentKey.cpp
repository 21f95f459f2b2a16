/*
 * Maps the layout-independent keys to their virtual key codes and display symbols through one
 * table. The enum's raw value is the index into it, so enum, table and independentKeyCount must
 * change together.
 */
#include "platform/system/IndependentKey.h"

#include <array>

namespace corvane {
namespace {

// A row does not name its case; its position alone ties it to one. Row 7, for example, is capsLock
// with code 57.
struct IndependentKeyRow {
    std::uint16_t keyCode;
    const char16_t* symbol; // null: no symbol
};

// In raw-value order.
constexpr std::array<IndependentKeyRow, independentKeyCount> rows{{
    {36, u"\u21A9"}, {48, u"\u21E5"}, {49, u"\u2423"}, {51, u"\u232B"}, {53, u"\u238B"},
    {55, u"\u2318"}, {56, u"\u21E7"}, {57, nullptr},   {58, u"\u2325"}, {59, u"\u2303"},
    {54, u"\u2318"}, {60, u"\u21E7"}, {61, u"\u2325"}, {62, u"\u2303"}, {63, u"fn"},
    {64, u"F17"},    {72, u""},       {73, u""},       {74, u""},       {79, u"F18"},
    {80, u"F19"},    {90, u"F20"},    {96, u"F5"},     {97, u"F6"},     {98, u"F7"},
    {99, u"F3"},     {100, u"F8"},    {101, u"F9"},    {103, u"F11"},   {105, u"F13"},
    {106, u"F16"},   {107, u"F14"},   {109, u"F10"},   {111, u"F12"},   {113, u"F15"},
    {114, u""},      {115, u"\u2196"}, {116, u"\u21DE"}, {117, u"\u2326"}, {118, u"F4"},
    {119, u"\u2198"}, {120, u"F2"},   {121, u"\u21DF"}, {122, u"F1"},   {123, u"\u2190"},
    {124, u"\u2192"}, {125, u"\u2193"}, {126, u"\u2191"},
}};

} // namespace

std::optional<IndependentKey> independentKey(int rawValue)
{
    if (rawValue < 0 || rawValue >= independentKeyCount) return std::nullopt;
    return static_cast<IndependentKey>(rawValue);
}

// Searches the key codes and turns the row's index back into a case: 57 is found at row 7 and
// gives capsLock.
std::optional<IndependentKey> independentKeyForCode(std::uint16_t keyCode)
{
    for (int raw = 0; raw < independentKeyCount; ++raw)
        if (rows[std::size_t(raw)].keyCode == keyCode) return static_cast<IndependentKey>(raw);
    return std::nullopt;
}

// The index is not checked, so a key from a stored number must first pass through
// independentKey().
std::uint16_t keyCode(IndependentKey key) { return rows[std::size_t(key)].keyCode; }

std::optional<QString> symbol(IndependentKey key)
{
    const char16_t* text = rows[std::size_t(key)].symbol;
    // A null symbol gives none, whereas the empty text of the volume keys is returned as an empty
    // string.
    if (!text) return std::nullopt;
    return QString::fromUtf16(text);
}

} // namespace corvane
