#pragma once

namespace corvane {

// A colour as four raw components, red, green, blue and alpha, each nominally 0...1 and not
// premultiplied. There is no colour management and no other colour space: every colour of the
// program, greys and the constant black and white included, is one of these.
struct RgbaColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    bool operator==(const RgbaColor&) const = default;
};

// Fully transparent black, what an image is outside its extent.
inline constexpr RgbaColor clearColor{0, 0, 0, 0};
inline constexpr RgbaColor blackColor{0, 0, 0, 1};
inline constexpr RgbaColor whiteColor{1, 1, 1, 1};

} // namespace corvane
