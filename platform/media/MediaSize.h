#pragma once

namespace corvane {

// A width and height in pixels. Fractions are kept: a halved preview size stays exact.
struct MediaSize {
    double width = 0;
    double height = 0;

    bool operator==(const MediaSize&) const = default;
};

} // namespace corvane
