/*
 * Fits the camera bubble's corner radius and heights to its shape, and codes and compares its
 * settings. Fitting works on a copy, so the settings as stored keep their own radius and heights,
 * and choosing another shape later starts from them again. The coding and the comparison use the
 * settings as given, without fitting them first.
 */
#include "CorvaneCore/model/movie/VideoCommentAttributes.h"

#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <cmath>
#include <utility>

namespace corvane {

VideoCommentAttributes VideoCommentAttributes::fitted(double videoWidth, double videoHeight) const
{
    VideoCommentAttributes result = *this;
    switch (borderType) {
    case BorderType::circle:
        // Half the height rounds a square bubble into a circle: the default 300 by 300 gets a
        // radius of 150.
        result.borderAttributes.cornerRadius = size.height * 0.5;
        break;
    case BorderType::square:
        result.borderAttributes.cornerRadius = 0;
        break;
    case BorderType::rectangle: {
        result.borderAttributes.cornerRadius = 0;
        // A frame without extent has no proportions to follow; the heights stay as they are
        // rather than becoming infinite or zero.
        const double ratio = videoWidth / videoHeight;
        // For a 1920 by 1080 frame the ratio is about 1.78, so a width of 300 gives a height of
        // 168.75 and a face width of 400 gives 225. A zero height makes the ratio infinite or not
        // a number, and a zero width makes it 0; each fails this test.
        if (std::isfinite(ratio) && ratio > 0) {
            result.faceSize.height = faceSize.width / ratio;
            result.size.height = size.width / ratio;
        }
        break;
    }
    case BorderType::custom:
        break;
    }
    return result;
}

DecodeStatus decodeValue(const Json& json, VideoCommentAttributes& value)
{
    KeyedReader in(json);
    in("borderType", value.borderType)("borderAttributes", value.borderAttributes)("faceSize", value.faceSize)(
        "size", value.size)("zoom", value.zoom)("padding", value.padding)("position", value.position)(
        "effects", value.effects);
    return in.finish();
}

Encoded encodeValue(const VideoCommentAttributes& value)
{
    KeyedWriter out;
    out("borderType", value.borderType)("borderAttributes", value.borderAttributes)("faceSize", value.faceSize)(
        "size", value.size)("zoom", value.zoom)("padding", value.padding)("position", value.position)(
        "effects", value.effects);
    return std::move(out).finish();
}

bool storedAlike(const VideoCommentAttributes& one, const VideoCommentAttributes& other)
{
    // The border attributes count for every shape, even where fitted would replace the radius.
    return storedAlike(one.borderType, other.borderType) && storedAlike(one.borderAttributes, other.borderAttributes) &&
           storedAlike(one.faceSize, other.faceSize) && storedAlike(one.size, other.size) &&
           storedAlike(one.zoom, other.zoom) && storedAlike(one.padding, other.padding) &&
           storedAlike(one.position, other.position) && storedAlike(one.effects, other.effects);
}

} // namespace corvane
