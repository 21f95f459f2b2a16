#pragma once

#include "CorvaneCore/model/values/SharedList.h"
#include "CorvaneCore/model/coding/StoredAlike.h"
#include "CorvaneCore/model/coding/ValueCoding.h"
#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "CorvaneCore/model/snapshot/BorderAttributes.h"
#include "CorvaneCore/model/values/Padding.h"
#include "CorvaneCore/model/values/Position.h"
#include "commons/geometry/Geometry.h"

#include <vector>

namespace corvane {

// The camera bubble of a movie: the area around the detected face, cut out of each camera frame,
// scaled into a bordered bubble at a place of the composed frame.
struct VideoCommentAttributes {
    enum class BorderType { circle, square, rectangle, custom };

    BorderType borderType = BorderType::circle;
    // The corner radius counts only for the custom shape.
    BorderAttributes borderAttributes{Color::hex("#FFFFFF"), 10, 0};
    wren::Size faceSize{400, 400}; // camera-frame pixels around the face, before the zoom
    wren::Size size{300, 300};     // the bubble in the composed frame
    double zoom = 1.0;             // the area taken is faceSize / zoom
    Padding padding{150};
    Position position = Position::bottomLeft;
    SharedList<EffectAttributes> effects;

    // A copy whose corner radius and heights are set up for the shape, for a camera frame of
    // the given extent.
    VideoCommentAttributes fitted(double videoWidth, double videoHeight) const;
};

template <>
struct EnumTexts<VideoCommentAttributes::BorderType> {
    static constexpr std::array texts{std::string_view("circle"), std::string_view("square"),
                                      std::string_view("rectangle"), std::string_view("custom")};
};

DecodeStatus decodeValue(const Json& json, VideoCommentAttributes& value);
Encoded encodeValue(const VideoCommentAttributes& value);
// Field by field, as encodeValue writes them (StoredAlike.h).
bool storedAlike(const VideoCommentAttributes& one, const VideoCommentAttributes& other);

} // namespace corvane
