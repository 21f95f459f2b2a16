#pragma once

// The movie compositor's own objects behind the handles that the snapshot export is given:
// the immutable composition, the video composition and the audio mix of a recording. None of them
// changes once made: the compositor makes new ones at every update, so whoever holds one (a
// player, an export) never sees it half updated.

#include "CorvaneCore/snapshot/MovieCompositorInterface.h"
#include "platform/media/AudioMix.h"
#include "platform/media/MediaComposition.h"
#include "platform/media/VideoComposition.h"

#include <memory>

namespace corvane {

// An immutable copy of the compositor's working composition.
class CompositorComposition final : public MovieComposition {
public:
    explicit CompositorComposition(std::shared_ptr<const MediaComposition> composition)
        : composition_(std::move(composition))
    {
    }

    const std::shared_ptr<const MediaComposition>& mediaComposition() const { return composition_; }

    RationalTime duration() const override;
    // Frames at exactly the times asked. A video composition of the compositor that cannot draw
    // this composition (see VideoComposition::validate) gives a generator without frames; none, or
    // another kind of video composition, gives the first video track's pictures.
    std::unique_ptr<MovieFrameGenerator>
    makeFrameGenerator(std::shared_ptr<const MovieVideoComposition> videoComposition) const override;

private:
    std::shared_ptr<const MediaComposition> composition_;
};

// The video composition as the compositor installed it at one update.
class CompositorVideoComposition final : public MovieVideoComposition {
public:
    explicit CompositorVideoComposition(VideoComposition videoComposition)
        : videoComposition_(std::move(videoComposition))
    {
    }

    const VideoComposition& videoComposition() const { return videoComposition_; }
    wren::Size renderSize() const override;
    std::optional<wren::Size> internalRenderSize() const override;

private:
    VideoComposition videoComposition_;
};

// The volumes of the recording's audio tracks at one update.
class CompositorAudioMix final : public MovieAudioMix {
public:
    explicit CompositorAudioMix(AudioMix audioMix) : audioMix_(std::move(audioMix)) {}

    const AudioMix& audioMix() const { return audioMix_; }

private:
    AudioMix audioMix_;
};

} // namespace corvane
