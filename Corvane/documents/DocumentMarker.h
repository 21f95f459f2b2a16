#pragma once

#include <optional>

namespace corvane {

// The badge a browser item carries over its thumbnail.
enum class DocumentMarker { none = 0, video = 1 };

// The case of a raw value; none for any other number.
constexpr std::optional<DocumentMarker> documentMarker(int rawValue)
{
    switch (rawValue) {
    case 0: return DocumentMarker::none;
    case 1: return DocumentMarker::video;
    default: return std::nullopt;
    }
}

} // namespace corvane
