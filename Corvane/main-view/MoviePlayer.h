#pragma once

#include "CorvaneCore/snapshot/MovieCompositorInterface.h"

#include <memory>

namespace corvane {

// The item the movie player plays: the recording's composition drawn through a video composition
// and heard through an audio mix, both replaced when the look changes.
class MoviePlayerItem {
public:
    virtual ~MoviePlayerItem() = default;
    virtual void setVideoComposition(std::shared_ptr<MovieVideoComposition> videoComposition) = 0;
    virtual void setAudioMix(std::shared_ptr<MovieAudioMix> audioMix) = 0;
};

// What the main view needs of its movie player.
class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    // The item being played; none before a recording is loaded.
    virtual MoviePlayerItem* currentItem() = 0;
};

} // namespace corvane
