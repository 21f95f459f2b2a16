#pragma once

#include "platform/media/VideoCompositor.h"

#include <memory>

namespace corvane {

// Draws every frame of a movie's video composition: the main video with its timed effects, the
// recorded cursor, the overlay and snapshot decoration, the camera bubble, the keys pressed and
// the subtitles, as the frame's instruction describes them.
class CorvaneVideoCompositor final : public VideoCompositor {
public:
    CorvaneVideoCompositor();
    ~CorvaneVideoCompositor() override;

    void startRequest(std::shared_ptr<CompositionRequest> request) override;
    void cancelAllPendingRequests() override;

    // The maker that a video composition holds.
    static std::shared_ptr<VideoCompositor> make();
};

} // namespace corvane
