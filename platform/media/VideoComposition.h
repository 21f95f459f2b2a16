#pragma once

#include "platform/media/MediaComposition.h"
#include "platform/media/MediaSize.h"
#include "platform/media/RationalTime.h"
#include "platform/media/VideoCompositionError.h"
#include "platform/media/VideoCompositionInstruction.h"
#include "platform/media/VideoCompositor.h"

#include <expected>
#include <functional>
#include <memory>
#include <vector>

namespace corvane {

// Makes the custom compositor that draws a video composition's frames; the player and the
// exporter each make their own.
using VideoCompositorMaker = std::function<std::shared_ptr<VideoCompositor>()>;

// How the frames of a composition are drawn: the size and rate of the output, and the
// instructions that the custom compositor follows, one after the other from time zero.
struct VideoComposition {
    MediaSize renderSize;
    RationalTime frameDuration; // invalid until set
    double renderScale = 1;
    std::vector<VideoCompositionInstruction> instructions;
    VideoCompositorMaker customVideoCompositor;

    // The instruction whose range holds the time (start inclusive, end exclusive), or none.
    const VideoCompositionInstruction* instruction(const RationalTime& compositionTime) const;

    // Whether this can draw `composition`: a usable size, scale and frame duration, instructions
    // in time order that cover [0, duration) without a gap or an overlap, and required tracks that
    // the composition has.
    std::expected<void, VideoCompositionError> validate(const MediaComposition& composition) const;
};

} // namespace corvane
