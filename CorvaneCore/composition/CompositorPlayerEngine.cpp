#include "CorvaneCore/composition/CompositorPlayerEngine.h"

#include "CorvaneCore/composition/MovieCompositionHandles.h"
#include "commons/logging/AppLogger.h"

namespace corvane {
namespace {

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

} // namespace

CompositorPlayerEngine::CompositorPlayerEngine(std::shared_ptr<MoviePlayerClock> clock)
    : engine_(std::move(clock), [](const std::string& message) { wren::AppLogger::error(message); })
{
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

} // namespace corvane
