#include "CorvaneCore/composition/CompositorPlayerEngine.h"

#include "CorvaneCore/composition/MovieCompositionHandles.h"
#include "commons/logging/AppLogger.h"

namespace corvane {
namespace {

// The injected clock as the media layer's.
class MovieClockAdapter final : public PlayerClock {
public:
    explicit MovieClockAdapter(std::shared_ptr<MoviePlayerClock> clock) : clock_(std::move(clock)) {}
    double seconds() const override { return clock_->seconds(); }

private:
    std::shared_ptr<MoviePlayerClock> clock_;
};

std::shared_ptr<PlayerClock> adapted(std::shared_ptr<MoviePlayerClock> clock)
{
    if (!clock) return nullptr;
    return std::make_shared<MovieClockAdapter>(std::move(clock));
}

// Only the compositor's own handles carry something to play; any other is as none.
std::optional<VideoComposition> videoCompositionOf(const std::shared_ptr<const MovieVideoComposition>& handle)
{
    const auto* own = dynamic_cast<const CompositorVideoComposition*>(handle.get());
    if (!own) return std::nullopt;
    return own->videoComposition();
}

std::optional<AudioMix> audioMixOf(const std::shared_ptr<const MovieAudioMix>& handle)
{
    const auto* own = dynamic_cast<const CompositorAudioMix*>(handle.get());
    if (!own) return std::nullopt;
    return own->audioMix();
}

MoviePlayerEngine::Status statusOf(PlayerEngine::Status status)
{
    switch (status) {
    case PlayerEngine::Status::unknown: return MoviePlayerEngine::Status::unknown;
    case PlayerEngine::Status::readyToPlay: return MoviePlayerEngine::Status::readyToPlay;
    case PlayerEngine::Status::failed: break;
    }
    return MoviePlayerEngine::Status::failed;
}

} // namespace

CompositorPlayerEngine::CompositorPlayerEngine(std::shared_ptr<MoviePlayerClock> clock)
    : engine_(adapted(std::move(clock)), [](const std::string& message) { wren::AppLogger::error(message); })
{
}

void CompositorPlayerEngine::setCallbacks(Callbacks callbacks)
{
    PlayerEngine::Callbacks forwarded{
        .frameShown = std::move(callbacks.frameShown),
        .tick = std::move(callbacks.tick),
        .rateChanged = std::move(callbacks.rateChanged),
        .statusChanged = {},
        .playedToEnd = std::move(callbacks.playedToEnd),
    };
    if (callbacks.statusChanged) {
        forwarded.statusChanged = [statusChanged = std::move(callbacks.statusChanged)](
                                      PlayerEngine::Status status, const std::string& error) {
            statusChanged(statusOf(status), error);
        };
    }
    engine_.setCallbacks(std::move(forwarded));
}

void CompositorPlayerEngine::replaceItem(std::optional<MoviePlayerItem> item)
{
    if (!item) {
        engine_.replaceItem(std::nullopt);
        return;
    }
    const auto* composition = dynamic_cast<const CompositorComposition*>(item->composition.get());
    // A composition of another kind has nothing the engine can read: an empty one fails as such.
    engine_.replaceItem(PlayerItem{composition ? composition->mediaComposition() : nullptr,
                                   videoCompositionOf(item->videoComposition), audioMixOf(item->audioMix)});
}

void CompositorPlayerEngine::setVideoComposition(std::shared_ptr<const MovieVideoComposition> videoComposition)
{
    engine_.setVideoComposition(videoCompositionOf(videoComposition));
}

void CompositorPlayerEngine::setAudioMix(std::shared_ptr<const MovieAudioMix> audioMix)
{
    engine_.setAudioMix(audioMixOf(audioMix));
}

MoviePlayerEngine::Status CompositorPlayerEngine::status() const { return statusOf(engine_.status()); }

MoviePlayerEngine::Statistics CompositorPlayerEngine::statistics() const
{
    const auto statistics = engine_.statistics();
    return {statistics.framesShown, statistics.framesDropped};
}

} // namespace corvane
