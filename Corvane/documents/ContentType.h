#pragma once

#include <optional>
#include <string_view>

namespace corvane {

// What a document holds. Stored by its raw value ("none", "text", "image", "video").
enum class ContentType { none, text, image, video };

std::string_view rawValue(ContentType type);
// The case of a raw value; none for any other text.
std::optional<ContentType> contentType(std::string_view rawValue);

} // namespace corvane
