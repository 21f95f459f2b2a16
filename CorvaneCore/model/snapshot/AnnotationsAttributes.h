#pragma once

#include "CorvaneCore/model/coding/ValueCoding.h"
#include "CorvaneCore/model/snapshot/BorderAttributes.h"
#include "CorvaneCore/model/values/Color.h"
#include "CorvaneCore/model/values/Font.h"
#include "CorvaneCore/model/values/MediaTime.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace corvane {

// One mark over a snapshot or a movie. Geometry values are fractions of the annotated image from
// its bottom-left corner, y upward; their layout depends on the type:
//   line: x1, y1, x2, y2     rectangle, ellipse: x, y, width, height     text: x, y
// Values beyond those a type needs are carried but not drawn; too few values draw nothing.
struct AnnotationAttributes {
    enum class AnnotationType { none, line, rectangle, ellipse, draw, text };

    AnnotationType type = AnnotationType::none;
    // The time range in which the annotation shows in a movie; a still snapshot ignores it.
    MediaTime start = MediaTime::zero();
    MediaTime duration = MediaTime::zero();
    std::vector<double> values;
    std::string text;
    Font font; // size in pixels of the annotated image; its colour is the text colour
    BorderAttributes borderAttributes; // the stroke: colour and width in pixels of the image
    Color color = Color::hex("#000000"); // fill of a rectangle, an ellipse or a text box
    std::map<std::string, std::string> properties;

    // Identifies how the annotation looks, leaving out its position where the first two values
    // are one, so that equal looks share one rendered picture. Seeded per process: never store it.
    std::size_t hashValue() const;
};

using AnnotationType = AnnotationAttributes::AnnotationType;

template <>
struct EnumTexts<AnnotationType> {
    static constexpr std::array texts{std::string_view("none"),    std::string_view("line"),
                                      std::string_view("rectangle"), std::string_view("ellipse"),
                                      std::string_view("draw"),    std::string_view("text")};
};

DecodeStatus decodeValue(const Json& json, AnnotationAttributes& value);
Encoded encodeValue(const AnnotationAttributes& value);

// A request to mask e-mail addresses in the content; carried, no renderer acts on it yet.
struct RedactionAttributes {
    bool hideEmail = false;
};

DecodeStatus decodeValue(const Json& json, RedactionAttributes& value);
Encoded encodeValue(const RedactionAttributes& value);

// The annotations of one snapshot or movie, in drawing order.
struct AnnotationsAttributes {
    bool hasAnnotations = false; // nothing is drawn unless set
    std::vector<AnnotationAttributes> annotations;
    RedactionAttributes redactionAttributes;
};

DecodeStatus decodeValue(const Json& json, AnnotationsAttributes& value);
Encoded encodeValue(const AnnotationsAttributes& value);

} // namespace corvane
