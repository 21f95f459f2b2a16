#pragma once

// The movie compositor's own objects behind the handles that the snapshot export is given:
// the immutable composition, the video composition and the audio mix of a recording.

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
    std::unique_ptr<MovieFrameGenerator>
    makeFrameGenerator(std::shared_ptr<const MovieVideoComposition> videoComposition) const override;

private:
    std::shared_ptr<const MediaComposition> composition_;
};

// The video composition as the compositor last installed it.
class CompositorVideoComposition final : public MovieVideoComposition {
public:
    explicit CompositorVideoComposition(VideoComposition videoComposition)
        : videoComposition_(std::move(videoComposition))
    {
    }

    const VideoComposition& videoComposition() const { return videoComposition_; }

private:
    VideoComposition videoComposition_;
};

// The volumes of the recording's audio tracks.
class CompositorAudioMix final : public MovieAudioMix {
public:
    explicit CompositorAudioMix(AudioMix audioMix) : audioMix_(std::move(audioMix)) {}

    const AudioMix& audioMix() const { return audioMix_; }

private:
    AudioMix audioMix_;
};

} // namespace corvane
