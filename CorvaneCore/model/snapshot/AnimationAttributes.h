#pragma once

#include "CorvaneCore/imaging/CorvaneErrors.h"
#include "CorvaneCore/model/coding/KeyedReader.h"
#include "CorvaneCore/model/coding/KeyedWriter.h"

#include <cstdint>
#include <expected>

namespace corvane {

// The frames of an animated snapshot, on the movie time scale of 600 units per second.
struct AnimationTiming {
    static constexpr std::int32_t timeScale = 600;

    std::int64_t framesPerSecond = 0; // the frame rate truncated to whole frames
    std::int64_t frameCount = 0;      // duration × framesPerSecond, truncated
    std::int64_t frameStep = 0;       // 600 ÷ framesPerSecond (integer division), in 1/600 s
    std::int64_t totalLength = 0;     // frameCount × frameStep, in 1/600 s
    double frameDuration = 0;         // 1 ÷ framesPerSecond, in seconds
};

// The settings of a snapshot rendered frame by frame (GIF, animated PNG or movie).
struct AnimationAttributes {
    // The kinds of animated change; no field holds one.
    enum class AnimationType { fixedLinearGradientAngle, linearGradientAngle };

    double duration = 0;  // seconds
    double frameRate = 15; // frames per second
    // Written with the record but never read back: after decoding they are always 0.
    double fromValue = 0;
    double toValue = 0;
    double animationDuration = 0;

    // The whole frame rate, the frame count and the frame spacing that the animated snapshot
    // factory renders with. A frame rate that gives no whole frame per second or more frames
    // per second than the time scale has units (the step would be 0), a negative or infinite
    // duration, and a frame count or length beyond 64 bits are refused with badAnimationParam
    // rather than clamped: any made-up timing would render something the user did not ask for.
    std::expected<AnimationTiming, CorvaneErrors> timing() const;
};

template <>
struct EnumTexts<AnimationAttributes::AnimationType> {
    static constexpr std::array texts{std::string_view("fixedLinearGradientAngle"),
                                      std::string_view("linearGradientAngle")};
};

DecodeStatus decodeValue(const Json& json, AnimationAttributes& value);
Encoded encodeValue(const AnimationAttributes& value);

} // namespace corvane
