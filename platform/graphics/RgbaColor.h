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

} // namespace corvane
