/*
 * Renders the frames of a movie composition as operations on a queue. startRequest queues a
 * request and process ends it as cancelled, finished or failed. In between, render checks the
 * request and its instruction, turns the main track's frame into an image, has composeFrame draw
 * the layers and scales the result into an output frame. The operations share the cancel flag, the
 * count of running renders, the frame pool, the camera bubble and the snapshot backdrops, while
 * the instruction is only read.
 */
#include "CorvaneCore/composition/CorvaneVideoCompositor.h"

#include "CorvaneCore/composition/CompositorFrames.h"
#include "CorvaneCore/composition/CorvaneVideoCompositionInstruction.h"
#include "CorvaneCore/composition/HotKeyCompositionLayer.h"
#include "CorvaneCore/composition/OverlayCompositionLayer.h"
#include "CorvaneCore/composition/RecordedCursor.h"
#include "CorvaneCore/composition/SnapshotCompositionLayer.h"
#include "CorvaneCore/composition/SubtitlesCompositionLayer.h"
#include "CorvaneCore/composition/TimedEffectChain.h"
#include "commons/logging/AppLogger.h"
#include "commons/logging/WorkerExceptions.h"
#include "platform/system/UsableProcessors.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

using Error = CorvaneVideoCompositorError;

bool hasArea(const MediaSize& size)
{
    // The finite checks also keep out an infinite side, which would pass the comparison with zero.
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

// The overlay layer puts the frame into the overlay picture only when there is a picture with
// an outer rectangle and a shape to put the frame in.
bool drawsOverlay(const SnapshotAttributes& attributes)
{
    const OverlayAttributes& overlay = attributes.overlayAttributes;
    return attributes.drawOverlay && overlay.image && overlay.image->hasPicture()
        && overlay.outerShape.rect() != wren::Rect() && !overlay.innerShapes.empty();
}

// The main video's frame image and where the video lies inside it, as the layers change them.
struct FrameImage {
    GraphicsImage image;
    // Stays the extent of the source frame through all the steps, so that the effects still learn
    // the video's own rectangle after the overlay has changed the image.
    ImageRect sourceRect;
    // Starts as the source extent and is replaced by the rectangle the overlay layer reports, when
    // that is not empty.
    ImageRect contentRect;
    bool overlayApplied = false;
};

void drawCursor(FrameImage& frame, const CorvaneVideoCompositionInstruction& instruction,
                const MovieAttributes& movie, const RationalTime& compositionTime)
{
    if (!instruction.metadata) return;
    // The recorded input is timed from the recording's start, the composition from the movie's.
    const RationalTime metadataTime = movie.startTime.cmTime() + compositionTime;
    // With a movie that starts 2 s into the recording, the frame at composition time 3 s shows the
    // cursor recorded at 5 s.
    const auto cursor =
        cursorImage(*instruction.metadata, metadataTime, movie.cursorAttributes.size, frame.sourceRect);
    // Cropped back to the frame's extent: a cursor at the edge would otherwise enlarge the image,
    // and the later steps take their sizes from that extent.
    if (cursor) frame.image = cursor->compositedOver(frame.image).cropped(frame.image.extent());
}

void drawOverlay(FrameImage& frame, const std::shared_ptr<CompositionRequest>& request,
                 const SnapshotAttributes& snapshot)
{
    if (!drawsOverlay(snapshot)) return;
    OverlayCompositionLayer layer(request, frame.image);
    if (auto overlaid = layer.image()) frame.image = std::move(*overlaid);
    // A frame the overlay could not place keeps its own extent as the content.
    if (!layer.imageExtend().isEmpty()) frame.contentRect = layer.imageExtend();
    // Set even when the layer gave no image, so it tells that the overlay step ran, not that the
    // picture changed. The snapshot layer receives it.
    frame.overlayApplied = true;
}

// False means only that the effects failed, which fails the whole frame; switched-off effects
// count as success and leave the image as it was.
bool drawEffects(FrameImage& frame, const CorvaneVideoCompositionInstruction& instruction,
                 const MovieAttributes& movie, const RationalTime& compositionTime, const TimedEffectMaker& maker)
{
    if (!instruction.applyEffects) return true;
    const EffectFrame effectFrame{compositionTime, instruction.internalrenderSize, frame.sourceRect,
                                  frame.contentRect};
    auto result =
        applyEffects(frame.image, effectFrame, movie, instruction.metadata, maker, &instruction.movieEffectTimes());
    if (!result) return false;
    frame.image = std::move(result->ciImage);
    return true;
}

void drawOver(GraphicsImage& image, const std::optional<GraphicsImage>& layer)
{
    if (layer) image = layer->compositedOver(image);
}

} // namespace

CorvaneVideoCompositor::CorvaneVideoCompositor(CameraBubbleServices cameraBubbleServices,
                                               TimedEffectMaker effectMaker)
    : cameraBubble(std::move(cameraBubbleServices)), timedEffectMaker(std::move(effectMaker)),
      renderOperationQueue("com.wrenfold.Corvane.videoCompositor.renderOperationQueue")
{
}

// The two empty members leave the bubble's drawing and its effects to the defaults of
// CameraBubble.
CorvaneVideoCompositor::CorvaneVideoCompositor(std::shared_ptr<FaceDetector> faceDetector)
    : CorvaneVideoCompositor(CameraBubbleServices{std::move(faceDetector), {}, {}})
{
}

CorvaneVideoCompositor::~CorvaneVideoCompositor() = default;

std::shared_ptr<VideoCompositor> CorvaneVideoCompositor::make() { return std::make_shared<CorvaneVideoCompositor>(); }

void CorvaneVideoCompositor::startRequest(std::shared_ptr<CompositionRequest> request)
{
    // The operation shares ownership of the request but holds only a plain pointer to the
    // compositor, which must therefore outlive every operation still queued.
    renderOperationQueue.addOperation([this, request = std::move(request)] { process(request); });
}

void CorvaneVideoCompositor::cancelAllPendingRequests()
{
    // Requests that start while the flag is set end as cancelled without rendering. A render
    // already past its check in process runs to its end. The barrier lowers the flag once the
    // operations queued ahead of it are through, so requests queued after it are drawn again.
    shouldCancelAllRequests = true;
    renderOperationQueue.addBarrier([this] { shouldCancelAllRequests = false; });
}

void CorvaneVideoCompositor::process(const std::shared_ptr<CompositionRequest>& request)
{
    if (shouldCancelAllRequests) {
        request->finishCancelled();
        return;
    }
    // Counted before the render starts, so that the share of processors worked out in render
    // includes this frame itself.
    ++rendering;
    // A frame that cannot be rendered is an error of its request, never the end of the program.
    auto frame = wren::catchingWorkerExceptions("The frame's render", [&] { return render(request); }, [] {
        return std::expected<SharedFrame, CorvaneVideoCompositorError>(std::unexpected(Error::cannotProduceOutputImage));
    });
    // Stands behind the exception guard, so a render that threw is counted down too; a count left
    // too high would give later frames fewer bands.
    --rendering;
    if (frame) request->finish(std::move(*frame));
    else request->finishWithError(static_cast<int>(frame.error()));
}

std::expected<SharedFrame, CorvaneVideoCompositorError>
CorvaneVideoCompositor::render(const std::shared_ptr<CompositionRequest>& request)
{
    if (!isOutputFrameSize(request->renderSize())) {
        wren::AppLogger::error("no valid pixel buffer found");
        return std::unexpected(Error::cannotProduceOutputImage);
    }
    const CorvaneVideoCompositionInstruction* instruction =
        CorvaneVideoCompositionInstruction::of(request->instruction());
    if (!instruction || !instruction->snapshotAttributes || !instruction->movieAttributes) {
        wren::AppLogger::error("snapshotAttrinbutes not found");
        return std::unexpected(Error::cannotProduceOutputImage);
    }
    const MovieAttributes& movie = *instruction->movieAttributes;
    // An instruction without a main track takes the same path as a frame that is absent or cannot
    // be converted: the request finishes with a black frame, not with an error.
    const SharedFrame source =
        instruction->mainVideoTrackId ? request->sourceFrame(*instruction->mainVideoTrackId) : nullptr;
    const std::optional<GraphicsImage> sourceImage = source ? frameImage(*source) : std::nullopt;
    if (!sourceImage) {
        // A frame handed back undrawn would show whatever its memory held.
        wren::AppLogger::error("unable to get sourcePixelBuffer");
        ffmpeg::FramePtr black = outputFrames.frame(request->renderSize());
        if (!black) return std::unexpected(Error::cannotProduceOutputImage);
        fillOpaqueBlack(*black);
        // release gives up the handle's ownership to the shared frame, so that the frame is not
        // freed twice.
        return shareFrame(black.release());
    }

    const std::optional<GraphicsImage> image = composeFrame(request, *instruction, movie, *sourceImage);
    if (!image) return std::unexpected(Error::cannotProduceOutputImage);
    // Laid out at the render size, scaled to the request's. A render size without area (an
    // instruction left by a failed update) has no scale: the frame is drawn as laid out.
    // A frame rendered alone (a player scrubbing) spreads over the processors; frames rendered
    // side by side, or asked for several at a time (an export, where the encoder runs beside
    // them), already keep them busy.
    const int processors = static_cast<int>(usableProcessors());
    // With 8 processors and 3 frames under way each frame gets 8 / 3 = 2 bands. With 2 processors
    // and 4 frames the division gives 0, which renderFrame raises to one band.
    const int bands = processors / std::max({1, rendering.load(), requestsInFlight.load()});
    ffmpeg::FramePtr output =
        renderFrame(*image, instruction->internalrenderSize, request->renderSize(), outputFrames, bands);
    if (!output) return std::unexpected(Error::cannotProduceOutputImage);
    return shareFrame(output.release());
}

std::optional<GraphicsImage> CorvaneVideoCompositor::composeFrame(const std::shared_ptr<CompositionRequest>& request,
                                                                  const CorvaneVideoCompositionInstruction& instruction,
                                                                  const MovieAttributes& movie,
                                                                  const GraphicsImage& sourceImage)
{
    const RationalTime time = request->compositionTime();
    FrameImage frame{sourceImage, sourceImage.extent(), sourceImage.extent()};
    // The order decides what acts on what. The cursor is drawn first, so the overlay and the
    // effects take it along with the video; the bubble, the hot keys and the subtitles come after
    // the effects and are not changed by them.
    drawCursor(frame, instruction, movie, time);
    drawOverlay(frame, request, *instruction.snapshotAttributes);
    // Taken before the effects, so the snapshot layer gets the size of the frame with its overlay
    // whatever extent the effects leave.
    const ImageRect imposed = frame.image.extent();
    if (!drawEffects(frame, instruction, movie, time, timedEffectMaker)) {
        wren::AppLogger::error("unable to apply image effect");
        return std::nullopt;
    }

    GraphicsImage image =
        SnapshotCompositionLayer(request, frame.overlayApplied, wren::Size{imposed.width, imposed.height}, frame.image,
                                 &snapshotBackdrops)
            .image();
    if (movie.showVideoComment) drawOver(image, videoCommentFrame(*request, instruction, movie));
    if (movie.hotKeyAttributes.showHotKey) drawOver(image, HotKeyCompositionLayer(request).image());
    // Comes last and is given the image with everything drawn so far, so the layers above must
    // already be in it.
    if (movie.hasSubstitles) drawOver(image, SubtitlesCompositionLayer(request, image).image());
    return image;
}

std::optional<GraphicsImage>
CorvaneVideoCompositor::videoCommentFrame(const CompositionRequest& request,
                                          const CorvaneVideoCompositionInstruction& instruction,
                                          const MovieAttributes& movieAttributes)
{
    // Having no bubble is no failure: without a camera track, a layout area or a usable camera
    // frame, drawOver leaves the image untouched and the movie's frame is still delivered.
    if (!instruction.videoCommentTrackId || !hasArea(instruction.internalrenderSize)) return std::nullopt;
    const SharedFrame camera = request.sourceFrame(*instruction.videoCommentTrackId);
    const std::optional<GraphicsImage> cameraImage = camera ? frameImage(*camera) : std::nullopt;
    if (!cameraImage) return std::nullopt;
    // The bubble is laid out at the internal render size, like the image it is drawn over, and
    // both are scaled together in render. The index spares the bubble from looking at every effect
    // for each frame.
    return cameraBubble.image(*cameraImage, instruction.videoCommentFile, request.compositionTime(),
                              movieAttributes.videoCommentAttributes, instruction.internalrenderSize,
                              &instruction.videoCommentEffectTimes());
}

} // namespace corvane
