/*
 * Maps content types to their stored names and back through one table, so both directions agree. A
 * type outside the table becomes "none", while an unknown name gives no value and leaves the
 * fallback to the caller.
 */
#include "Corvane/documents/ContentType.h"

#include <array>
#include <utility>

namespace corvane {

namespace {

constexpr std::array<std::pair<ContentType, std::string_view>, 4> rawValues{{
    {ContentType::none, "none"},
    {ContentType::text, "text"},
    {ContentType::image, "image"},
    {ContentType::video, "video"},
}};

} // namespace

std::string_view rawValue(ContentType type)
{
    for (const auto& [value, text] : rawValues)
        if (value == type) return text;
    return "none";
}

std::optional<ContentType> contentType(std::string_view rawValue)
{
    for (const auto& [value, text] : rawValues)
        if (text == rawValue) return value;
    return std::nullopt;
}

} // namespace corvane
