#include "CorvaneCore/composition/MovieCompositionHandles.h"

#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "commons/logging/AppLogger.h"
#include "platform/media/CompositionImageGenerator.h"

namespace corvane {
namespace {

// The frames of one composition, each decoded at exactly the time asked, read forward from one
// time to the next. Not thread-safe, as the image generator under it.
class CompositionFrameGenerator final : public MovieFrameGenerator {
public:
    CompositionFrameGenerator(std::shared_ptr<const MediaComposition> composition,
                              std::optional<VideoComposition> videoComposition)
        : generator_(std::move(composition), std::move(videoComposition))
    {
    }

    std::optional<QImage> image(RationalTime time) override
    {
        auto image = generator_.image(time);
        if (!image) return std::nullopt;
        return std::move(*image);
    }

private:
    CompositionImageGenerator generator_;
};

// Gives no frame: for a video composition that cannot draw its composition.
class RefusingFrameGenerator final : public MovieFrameGenerator {
public:
    std::optional<QImage> image(RationalTime) override { return std::nullopt; }
};

} // namespace

RationalTime CompositorComposition::duration() const { return composition_->duration(); }

std::unique_ptr<MovieFrameGenerator>
CompositorComposition::makeFrameGenerator(std::shared_ptr<const MovieVideoComposition> videoComposition) const
{
    const auto* own = dynamic_cast<const CompositorVideoComposition*>(videoComposition.get());
    if (!own) return std::make_unique<CompositionFrameGenerator>(composition_, std::nullopt);
    // A video composition whose update never succeeded has a render size of zero and no
    // instruction: none of its frames could be laid out.
    if (auto valid = own->videoComposition().validate(*composition_); !valid) {
        wren::AppLogger::error("the video composition cannot draw the composition: " + errorDescription(valid.error()));
        return std::make_unique<RefusingFrameGenerator>();
    }
    return std::make_unique<CompositionFrameGenerator>(composition_, own->videoComposition());
}

wren::Size CompositorVideoComposition::renderSize() const
{
    return {videoComposition_.renderSize.width, videoComposition_.renderSize.height};
}

std::optional<wren::Size> CompositorVideoComposition::internalRenderSize() const
{
    if (videoComposition_.instructions.empty()) return std::nullopt;
    const auto* own = CorvaneVideoCompositionInstruction::of(videoComposition_.instructions.front());
    if (!own) return std::nullopt;
    return wren::Size{own->internalrenderSize.width, own->internalrenderSize.height};
}

} // namespace corvane
