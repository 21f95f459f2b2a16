/*
 * Puts one PlayerEngine behind the MoviePlayerEngine interface. The engine holds the whole
 * playback state and nothing is cached here, so a getter answers with what the engine reports at
 * that moment. Handles enter through replaceItem and the two setters, which unwrap them by
 * dynamic_cast; transport calls and queries pass straight through.
 */
#pragma once

// The movie player engine of the movie module: the compositor's handles (composition, video
// composition, audio mix) unwrapped and played by the media layer's PlayerEngine.

#include "CorvaneCore/movies/MoviePlayerEngine.h"
#include "platform/media/PlayerEngine.h"

#include <memory>

namespace corvane {

class CompositorPlayerEngine final : public MoviePlayerEngine {
public:
    // A null clock: the engine's own.
    explicit CompositorPlayerEngine(std::shared_ptr<MoviePlayerClock> clock = nullptr);

    void setCallbacks(Callbacks callbacks) override { engine_.setCallbacks(std::move(callbacks)); }
    // No item clears the engine's item. An item whose composition is of another kind is still
    // handed on, with a null composition, so the previous item does not stay in place unnoticed.
    void replaceItem(std::optional<MoviePlayerItem> item) override;
    // A null handle, or one of another kind, reaches the engine as no video composition at all;
    // setAudioMix treats its handle the same way.
    void setVideoComposition(std::shared_ptr<const MovieVideoComposition> videoComposition) override;
    void setAudioMix(std::shared_ptr<const MovieAudioMix> audioMix) override;

    Status status() const override { return engine_.status(); }
    std::string error() const override { return engine_.error(); }
    std::string soundProblem() const override { return engine_.soundProblem(); }
    RationalTime duration() const override { return engine_.duration(); }
    std::optional<QSize> renderSize() const override { return engine_.renderSize(); }
    std::optional<RationalTime> frameDuration() const override { return engine_.frameDuration(); }

    RationalTime currentTime() const override { return engine_.currentTime(); }
    void seek(RationalTime time, bool exact, std::function<void(bool finished)> completion) override
    {
        engine_.seek(time, exact, std::move(completion));
    }
    float rate() const override { return engine_.rate(); }
    void play() override { engine_.play(); }
    void pause() override { engine_.pause(); }
    void setVolume(float volume) override { engine_.setVolume(volume); }

    std::optional<QImage> currentFrame() const override { return engine_.currentFrame(); }
    Statistics statistics() const override { return engine_.statistics(); }

private:
    PlayerEngine engine_;
};

} // namespace corvane
