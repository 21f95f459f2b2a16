#pragma once

#include <array>

namespace corvane {

// A colour matrix on straight (not premultiplied) components, each 0...1:
// red' = red · (r, g, b, a), and so on, plus the bias. The default is the identity.
struct ColorMatrix {
    std::array<double, 4> red{1, 0, 0, 0};
    std::array<double, 4> green{0, 1, 0, 0};
    std::array<double, 4> blue{0, 0, 1, 0};
    std::array<double, 4> alpha{0, 0, 0, 1};
    std::array<double, 4> bias{0, 0, 0, 0};

    bool operator==(const ColorMatrix&) const = default;
};

} // namespace corvane
