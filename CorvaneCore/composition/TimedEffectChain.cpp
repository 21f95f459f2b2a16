/*
 * Finds the timed effects that run at a frame's time and passes the image through them one by one.
 * applyEffects() asks effectLocalTime() whether an effect runs, has makeEffect() build and apply
 * it, and carries the image and the growing transform on to the next one. An effect that does not
 * run is skipped, whereas one that gives no image ends the whole chain with none.
 */
#include "CorvaneCore/composition/TimedEffectChain.h"

#include "CorvaneCore/composition/effects/TimedEffects.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"

namespace corvane {

std::optional<RationalTime> effectLocalTime(const EffectAttributes& effect, const RationalTime& time)
{
    const RationalTime start = effect.startTime.cmTime();
    const RationalTime end = start + effect.duration.cmTime();
    // Without the explicit checks an invalid end, which sorts after every time, would hold them all.
    if (!time.isNumeric() || !start.isNumeric() || !end.isNumeric()) return std::nullopt;
    // An effect that starts at 2 s and lasts 3 s has the local time 0 s at 2 s and 3 s at 5 s, and
    // none at 5.1 s.
    if (time < start || end < time) return std::nullopt;
    return time - start;
}

std::optional<TransformedCIImage> makeEffect(const EffectAttributes& attributes, const GraphicsImage& image,
                                             const RationalTime& localTime, const EffectFrame& frame,
                                             const MovieAttributes& movieAttributes,
                                             std::shared_ptr<const Metadata> metadata, const TimedEffectMaker& maker)
{
    // The recorded input is looked up from the movie's start on.
    RationalTime movieStart = movieAttributes.startTime.cmTime();
    if (!movieStart.isNumeric()) movieStart = RationalTime::zero();
    const std::unique_ptr<EffectProtocol> effect = maker
        ? maker(attributes, frame.renderSize, std::move(metadata))
        : makeTimedEffect(attributes, frame.renderSize, std::move(metadata), movieStart);
    if (!effect) return TransformedCIImage{image, {}};
    const EffectContext context{localTime, frame.compositionTime, movieAttributes.cropAnimation, frame.sourceRect,
                                frame.contentRect};
    // Has to come before transform() is read, which tells what the last apply() moved the frame
    // by.
    std::optional<GraphicsImage> applied = effect->apply(image, context);
    if (!applied) return std::nullopt;
    return TransformedCIImage{std::move(*applied), effect->transform()};
}

std::optional<TransformedCIImage> applyEffects(const GraphicsImage& image, const EffectFrame& frame,
                                               const MovieAttributes& movieAttributes,
                                               std::shared_ptr<const Metadata> metadata, const TimedEffectMaker& maker,
                                               const EffectTimeIndex* running)
{
    TransformedCIImage current{image, {}};
    // Returns false only when a running effect gave no image; for an effect that does not run it
    // returns true and leaves current untouched.
    const auto apply = [&](const EffectAttributes& effect) {
        const std::optional<RationalTime> localTime = effectLocalTime(effect, frame.compositionTime);
        if (!localTime) return true;
        std::optional<TransformedCIImage> result =
            makeEffect(effect, current.ciImage, *localTime, frame, movieAttributes, metadata, maker);
        if (!result) return false;
        current = {std::move(result->ciImage), current.transform.then(result->transform)};
        return true;
    };
    if (running) {
        // The index only narrows the search, as apply checks the time of each effect again. Its
        // positions must fit this movie's list: at() throws on one beyond the end.
        for (const std::size_t position : running->runningAt(frame.compositionTime))
            if (!apply(movieAttributes.effects.at(position))) return std::nullopt;
        return current;
    }
    for (const EffectAttributes& effect : movieAttributes.effects)
        if (!apply(effect)) return std::nullopt;
    return current;
}

} // namespace corvane
