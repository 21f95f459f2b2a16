#pragma once

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "CorvaneCore/model/values/Color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// A colour gradient, optionally standing for a built-in gradient named by presetName. Reading
// a gradient with a known preset name takes the stops, shape and angle of the built-in one.
struct GradientAttributes {
    enum class GradientType { axial, radial, conic };

    std::optional<std::string> presetName;
    GradientType type = GradientType::axial;
    std::vector<Color> colors;
    std::vector<double> offsets; // 0...1, matched to colors by index; the lengths may differ
    std::uint64_t angle = 0;     // whole degrees; 360 and more act modulo 360

    // The compact JSON text, or no value when the gradient cannot be written.
    std::optional<std::string> jsonString() const;
    // The gradient read from JSON text, or no value when the text does not read.
    static std::optional<GradientAttributes> fromJson(std::string_view text);
};

template <>
struct EnumTexts<GradientAttributes::GradientType> {
    static constexpr std::array texts{std::string_view("axial"), std::string_view("radial"), std::string_view("conic")};
};

DecodeStatus decodeValue(const Json& json, GradientAttributes& value);
Encoded encodeValue(const GradientAttributes& value);

} // namespace corvane
