#pragma once

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"
#include "CorvaneCore/model/snapshot/BorderAttributes.h"
#include "CorvaneCore/model/snapshot/GradientAttributes.h"
#include "CorvaneCore/model/snapshot/ImageAttributes.h"
#include "CorvaneCore/model/values/Color.h"
#include "CorvaneCore/model/values/MediaTime.h"

#include <string>

namespace corvane {

// An animated background pattern, drawn at one moment of its animation.
struct DynamicAttributes {
    enum class DynamicType { simplewaves, colorsbands, custom };

    // The key keeps the spelling of the stored files. An unreadable value reads as simplewaves.
    DynamicType dymanicType = DynamicType::simplewaves;
    MediaTime time = MediaTime::zero();
    Color primaryColor = Color::hex("#000000"); // carried along; no built-in pattern uses it
    std::string customName;                     // the run-time kernel drawn for the custom type
};

template <>
struct EnumTexts<DynamicAttributes::DynamicType> {
    static constexpr std::array texts{std::string_view("simplewaves"), std::string_view("colorsbands"),
                                      std::string_view("custom")};
};

// The canvas behind a snapshot's content: one of four fills, its opacity and its border. The
// fills that are not selected stay in the value.
struct BackgroundAttributes {
    enum class BackgroundType { color, gradient, image, dynamic };

    BackgroundType type = BackgroundType::color;
    Color color = Color::hex("#4b86b4");
    double alpha = 1; // stored as given; values outside 0...1 count as the nearer bound when drawn
    BorderAttributes borderAttributes;
    GradientAttributes gradientAttributes;
    ImageAttributes imageAttributes;
    DynamicAttributes dynamicAttributes;
};

template <>
struct EnumTexts<BackgroundAttributes::BackgroundType> {
    static constexpr std::array texts{std::string_view("color"), std::string_view("gradient"),
                                      std::string_view("image"), std::string_view("dynamic")};
};

DecodeStatus decodeValue(const Json& json, DynamicAttributes& value);
Encoded encodeValue(const DynamicAttributes& value);

DecodeStatus decodeValue(const Json& json, BackgroundAttributes& value);
Encoded encodeValue(const BackgroundAttributes& value);

} // namespace corvane
