#pragma once

namespace corvane {

// What a document holds.
enum class ContentType { none, text, image, video };

} // namespace corvane
