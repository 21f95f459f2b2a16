// The video-composition half of the movie compositor: the layout, the render sizes, the one
// instruction, the frame duration and the volumes of the audio mix.

#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/composition/CorvaneVideoCompositor.h"
#include "CorvaneCore/composition/MovieCompositor.h"
#include "CorvaneCore/composition/TrimPastMovieEnd.h"

#include "commons/logging/AppLogger.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

bool isPositive(double value) { return std::isfinite(value) && value > 0; }

// Large previews are drawn at half size; the frames are still laid out at the full size.
MediaSize compositionRenderSize(wren::Size fullSize, bool previewMode)
{
    const bool large =
        fullSize.width > MovieCompositor::previewMaximumWidth || fullSize.height > MovieCompositor::previewMaximumHeight;
    if (previewMode && large)
        return {fullSize.width * MovieCompositor::previewScale, fullSize.height * MovieCompositor::previewScale};
    return {fullSize.width, fullSize.height};
}

// The movie's frame duration; one that is no positive time (a value beyond 64 bits, a scale of
// zero) is the attributes' own default, so that the video composition stays usable.
RationalTime frameDuration(const MovieAttributes& attributes)
{
    const RationalTime duration = attributes.frameRate.cmTime();
    if (duration.isNumeric() && duration > RationalTime::zero()) return duration;
    return MovieAttributes{}.frameRate.cmTime();
}

// Whether two video compositions of this compositor draw the same frames; the compositor maker
// is the same, as every one is derived from the first.
bool drawAlike(const VideoComposition& one, const VideoComposition& other)
{
    // The instruction's time range and tracks are its payload's (install() copies them).
    const auto sameInstruction = [](const VideoCompositionInstruction& first, const VideoCompositionInstruction& second) {
        const auto* firstPayload = CorvaneVideoCompositionInstruction::of(first);
        const auto* secondPayload = CorvaneVideoCompositionInstruction::of(second);
        return first.backgroundColor == second.backgroundColor && firstPayload && secondPayload &&
               CorvaneVideoCompositionInstruction::drawAlike(*firstPayload, *secondPayload);
    };
    return one.renderSize == other.renderSize && one.frameDuration == other.frameDuration &&
           one.renderScale == other.renderScale &&
           std::ranges::equal(one.instructions, other.instructions, sameInstruction);
}

} // namespace

void MovieCompositor::setApplyEffects(bool applyEffects)
{
    if (applyEffects == applyEffects_) return;
    applyEffects_ = applyEffects;
    (void)updateVideoComposition(); // the owner sees the failure at its next update
}

std::shared_ptr<MovieVideoComposition> MovieCompositor::videoComposition() const
{
    std::lock_guard guard(publishedLock_);
    return videoComposition_;
}

std::shared_ptr<MovieAudioMix> MovieCompositor::audioMix() const
{
    std::lock_guard guard(publishedLock_);
    return audioMix_;
}

std::shared_ptr<const CompositorVideoComposition> MovieCompositor::currentVideoComposition() const
{
    std::lock_guard guard(publishedLock_);
    return videoComposition_;
}

std::shared_ptr<const MovieVideoComposition> MovieCompositor::videoCompositionAt(wren::Size size) const
{
    const auto current = currentVideoComposition();
    if (!current) return nullptr;
    VideoComposition resized = current->videoComposition();
    resized.renderSize = {size.width, size.height};
    return std::make_shared<CompositorVideoComposition>(std::move(resized));
}

std::optional<wren::Size> MovieCompositor::renderSize() const
{
    const auto current = currentVideoComposition();
    if (!current) return std::nullopt;
    const MediaSize size = current->videoComposition().renderSize;
    return wren::Size{size.width, size.height};
}

std::shared_ptr<const CompositorAudioMix> MovieCompositor::currentAudioMix() const
{
    std::lock_guard guard(publishedLock_);
    return audioMix_;
}

void MovieCompositor::publish(std::shared_ptr<CompositorVideoComposition> videoComposition)
{
    std::lock_guard guard(publishedLock_);
    videoComposition_ = std::move(videoComposition);
}

void MovieCompositor::publish(std::shared_ptr<CompositorAudioMix> audioMix)
{
    std::lock_guard guard(publishedLock_);
    audioMix_ = std::move(audioMix);
}

std::expected<void, MovieCompositorError> MovieCompositor::updateVideoComposition()
{
    std::unique_lock guard(compositionLock_);
    auto updated = updateVideoCompositionLocked();
    guard.unlock();
    notifyLayoutChanged();
    return updated;
}

// A new instruction is installed only once it is complete: until the first success the video
// composition has none (and a render size of zero, which validate() refuses), and a failure
// keeps the last good one, so that no frame is ever laid out at a size of zero.
std::expected<void, MovieCompositorError> MovieCompositor::updateVideoCompositionLocked()
{
    if (!movieAttributes_) return std::unexpected(MovieCompositorError::attributesNotFound);
    const CompositionTrack* mainVideo = composition_.track(mainVideoTrackId);
    if (!mainVideo) {
        wren::AppLogger::error("main video track not found");
        return std::unexpected(MovieCompositorError::trackNotFound);
    }
    const wren::Size fullSize = storeLayout({mainVideo->naturalSize().width, mainVideo->naturalSize().height});
    if (!isPositive(fullSize.width) || !isPositive(fullSize.height)) {
        wren::AppLogger::error("main video track has no picture size");
        return std::unexpected(MovieCompositorError::trackNotFound);
    }

    auto instruction = makeInstructions();
    instruction->internalrenderSize = {fullSize.width, fullSize.height};
    instruction->applyEffects = applyEffects_;

    if (const auto current = currentVideoComposition()) {
        VideoComposition next = current->videoComposition();
        next.instructions = {CorvaneVideoCompositionInstruction::install(std::move(instruction))};
        next.frameDuration = frameDuration(*movieAttributes_);
        next.renderSize = compositionRenderSize(fullSize, previewMode_);
        // The same look keeps the object handed out: a player given it again has nothing to redraw.
        if (!drawAlike(current->videoComposition(), next))
            publish(std::make_shared<CompositorVideoComposition>(std::move(next)));
    }
    updateAudioMix();
    return {};
}

void MovieCompositor::makeVideoCompositionIfMissing()
{
    if (currentVideoComposition()) return;
    VideoComposition videoComposition;
    videoComposition.customVideoCompositor = &CorvaneVideoCompositor::make;
    publish(std::make_shared<CompositorVideoComposition>(std::move(videoComposition)));
}

std::shared_ptr<CorvaneVideoCompositionInstruction> MovieCompositor::makeInstructions() const
{
    auto instruction = std::make_shared<CorvaneVideoCompositionInstruction>();
    instruction->timeRange = {RationalTime::zero(), duration()};
    instruction->requiredSourceTrackIds = std::nullopt; // every track's frame
    instruction->mainVideoTrackId = mainVideoTrackId;
    if (const CompositionTrack* camera = composition_.track(videoCommentTrackId)) {
        instruction->videoCommentTrackId = videoCommentTrackId;
        for (const CompositionTrackSegment& segment : camera->segments())
            if (segment.source) {
                instruction->videoCommentFile = segment.source->assetPath;
                break;
            }
    }
    instruction->snapshotAttributes = snapshotAttributes_;
    instruction->movieAttributes = movieAttributes_;
    if (instruction->movieAttributes)
        dropTrimPastMovieEnd(*instruction->movieAttributes, instruction->snapshotAttributes, totalDuration_);
    instruction->metadata = metadata_;
    return instruction;
}

wren::Size MovieCompositor::computeLayout(wren::Size naturalSize)
{
    const wren::Size size = storeLayout(naturalSize);
    notifyLayoutChanged();
    return size;
}

wren::Size MovieCompositor::storeLayout(wren::Size naturalSize)
{
    layout_.reset();
    if (!snapshotAttributes_) return naturalSize;
    // Movie frames are decorated without the window frame of stills, so the frame makes no room for
    // one: a render size that did would shrink every frame into a corner of black bands.
    SnapshotAttributes frameLook = *snapshotAttributes_;
    frameLook.drawIntermediate = false;
    layout_ = Layout(frameLook, naturalSize, frameLook.imageAttributes.padding);
    layoutChanged_ = true;
    return layout_->backgroundImageRect.size;
}

// Called by the updates once they have ended and released the lock (see the interface).
void MovieCompositor::notifyLayoutChanged()
{
    if (!layoutChanged_) return;
    layoutChanged_ = false;
    if (layoutChangesObserver_) layoutChangesObserver_(*this, layout_);
}

// With an audio comment only its volume is set, muted while the camera bubble is hidden; without
// one the main audio's. A track without parameters plays at volume 1.
void MovieCompositor::updateAudioMix()
{
    const auto current = currentAudioMix();
    AudioMix mix;
    if (composition_.track(audioCommentTrackId)) {
        AudioMixInputParameters parameters(audioCommentTrackId);
        (void)parameters.setVolume(movieAttributes_->showVideoComment ? 1.0f : 0.0f, RationalTime::zero());
        mix.inputParameters.push_back(std::move(parameters));
    } else if (composition_.track(mainAudioTrackId)) {
        AudioMixInputParameters parameters(mainAudioTrackId);
        (void)parameters.setVolume(1.0f, RationalTime::zero());
        mix.inputParameters.push_back(std::move(parameters));
    }
    if (current) publish(std::make_shared<CompositorAudioMix>(std::move(mix)));
}

} // namespace corvane
