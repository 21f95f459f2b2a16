/*
 * Turns a still or a recording into an animated output by asking an image builder for one frame at
 * a time and feeding each to an exporter. The entry points differ only in exporter, size, frame
 * source and result kind; they meet in createAnimatedSnapshot(), which logs a failure and turns it
 * into no result, while runSequence() does the work: check the numbers, begin, add frames, finish,
 * collect the result. The cancel flag and the progress are atomics and the write failure sits
 * behind a mutex, because another thread may use them while the sequence runs.
 */
#include "CorvaneCore/snapshot/AnimatedSnapshotFactory.h"

#include "CorvaneCore/composition/APNGExporter.h"
#include "CorvaneCore/composition/APNGFileExporter.h"
#include "CorvaneCore/composition/GIFExporter.h"
#include "CorvaneCore/composition/GIFFileExporter.h"
#include "CorvaneCore/composition/MovExporter.h"
#include "CorvaneCore/snapshot/AnimationParameters.h"
#include "commons/logging/AppLogger.h"
#include "platform/graphics/Raster.h"

#include <system_error>
#include <utility>

namespace corvane {
namespace {

// Logged as the place of a sequence's failure, whichever entry point started it. Both values are
// fixed text and do not follow edits to this file.
constexpr std::string_view sequenceFunction = "createAnimatedSnapshot(animationAttributes:exporterClass:size:imageBuilder:)";
constexpr int sequenceLine = 136;

std::unexpected<CorvaneErrors> failure(CorvaneErrorCode code) { return std::unexpected(CorvaneErrors(code)); }

// Removes a finished output file that will not be handed on, with the folder made for it.
void discardOutput(const std::filesystem::path& path)
{
    // The error_code overloads report instead of throwing, so a failed cleanup cannot replace the
    // sequence's own result. The file goes first, since its folder can only be removed once empty.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(path.parent_path(), ignored); // only when it is empty
}

} // namespace

AnimatedSnapshotFactory::AnimatedSnapshotFactory(std::shared_ptr<const StillRenderer> renderer,
                                                 SnapshotAttributes attributes, AnimationAttributes animationAttributes)
    : renderer_(std::move(renderer)), attributes_(std::move(attributes)), animationAttributes_(animationAttributes)
{
}

std::optional<QByteArray> AnimatedSnapshotFactory::gif(const StillContent& content)
{
    return dataSequence(content, &makeExporter<GIFExporter>);
}

std::optional<QByteArray> AnimatedSnapshotFactory::apng(const StillContent& content)
{
    return dataSequence(content, &makeExporter<APNGExporter>);
}

std::optional<std::filesystem::path> AnimatedSnapshotFactory::movie(const StillContent& content)
{
    // The movie exporter is told the still's size before a frame exists; the GIF and PNG paths
    // pass a default size instead.
    const wren::Size size = renderer_->size(attributes_, content);
    auto result = createAnimatedSnapshot(animationAttributes_, &makeExporter<MovExporter>, size, stillBuilder(content),
                                         ResultKind::url);
    if (!result) return std::nullopt;
    // ResultKind::url lets runSequence() store nothing but a path, so std::get cannot meet the
    // other alternative and throw.
    return std::get<std::filesystem::path>(std::move(*result));
}

std::optional<std::filesystem::path>
AnimatedSnapshotFactory::gifFile(const MovieComposition& asset, std::shared_ptr<const MovieVideoComposition> videoComposition)
{
    return assetSequence(asset, std::move(videoComposition), &makeExporter<GIFFileExporter>);
}

std::optional<std::filesystem::path>
AnimatedSnapshotFactory::apngFile(const MovieComposition& asset, std::shared_ptr<const MovieVideoComposition> videoComposition)
{
    return assetSequence(asset, std::move(videoComposition), &makeExporter<APNGFileExporter>);
}

std::optional<QByteArray> AnimatedSnapshotFactory::dataSequence(const StillContent& content, ExporterClass exporterClass)
{
    auto result = createAnimatedSnapshot(animationAttributes_, exporterClass, {}, stillBuilder(content), ResultKind::data);
    if (!result) return std::nullopt;
    return std::get<QByteArray>(std::move(*result));
}

std::optional<std::filesystem::path>
AnimatedSnapshotFactory::assetSequence(const MovieComposition& asset,
                                       std::shared_ptr<const MovieVideoComposition> videoComposition,
                                       ExporterClass exporterClass)
{
    // Works on a copy: the recording's length replaces the duration for this sequence only, and
    // the member keeps its configured value for stills.
    AnimationAttributes animation = animationAttributes_;
    animation.duration = asset.duration().seconds(); // NaN for a duration not known: refused
    std::shared_ptr<MovieFrameGenerator> generator = asset.makeFrameGenerator(std::move(videoComposition));
    // The recording's frames as they are: its video composition already renders the movie's look.
    ImageBuilder frames = [generator](RationalTime time) -> std::optional<QImage> {
        // Without a generator each frame is skipped, so the sequence ends with no frame added and
        // fails with cannotCreateOutput.
        if (!generator) return std::nullopt;
        return generator->image(time);
    };
    auto result = createAnimatedSnapshot(animation, exporterClass, {}, frames, ResultKind::url);
    if (!result) return std::nullopt;
    return std::get<std::filesystem::path>(std::move(*result));
}

AnimatedSnapshotFactory::ImageBuilder AnimatedSnapshotFactory::stillBuilder(const StillContent& content) const
{
    // Code is rendered as a still of code is: never with the overlay.
    SnapshotAttributes frameAttributes = attributes_;
    if (std::holds_alternative<QString>(content)) frameAttributes.drawOverlay = false;
    // Captures copies of the renderer pointer, the attributes and the content, so the builder
    // depends on neither this factory nor the caller's content staying alive.
    return [renderer = renderer_, frameAttributes, content](RationalTime time) {
        return renderer->render(frameAttributes, content, time);
    };
}

std::optional<AnimatedSnapshotFactory::SequenceResult>
AnimatedSnapshotFactory::createAnimatedSnapshot(const AnimationAttributes& animationAttributes,
                                                ExporterClass exporterClass, wren::Size size,
                                                const ImageBuilder& imageBuilder, ResultKind kind)
{
    auto result = runSequence(animationAttributes, exporterClass, size, imageBuilder, kind);
    if (!result) {
        // A cancelled sequence passes here too, so it is logged as an error after checkCancel()'s
        // info line.
        wren::AppLogger::error(result.error(), sequenceFunction, sequenceLine);
        return std::nullopt;
    }
    return std::move(*result);
}

std::expected<AnimatedSnapshotFactory::SequenceResult, CorvaneErrors>
AnimatedSnapshotFactory::runSequence(const AnimationAttributes& animationAttributes, ExporterClass exporterClass,
                                     wren::Size size, const ImageBuilder& imageBuilder, ResultKind kind)
{
    // Reset before the checks, so a refused sequence shows 0 and not the progress of the one
    // before it.
    progress_ = 0;
    {
        const std::lock_guard lock(failureLock_);
        writeFailure_ = {};
    }
    // Bad numbers are refused before an exporter exists: some would divide by zero or put every
    // frame at time 0.
    const auto parameters = makeAnimationParameters(attributes_, animationAttributes);
    if (!parameters) return std::unexpected(parameters.error());
    // A short duration can truncate to no frames: 0.05 s at 10 frames per second is 0.5, hence 0.
    // Past this line the division for the progress has a divisor above zero.
    if (parameters->frameCount == 0) return failure(CorvaneErrorCode::badAnimationParam);
    if (auto cancelled = checkCancel(); !cancelled) return std::unexpected(cancelled.error());

    // An exporter dropped before finishing removes whatever it wrote.
    const auto exporter = exporterClass(parameters->framesPerSecond, parameters->frameCount,
                                        parameters->totalDuration, parameters->timeScale, size);
    if (auto begun = exporter->begin(); !begun) return std::unexpected(begun.error());

    std::int64_t added = 0;
    for (std::int64_t i = 0; i < parameters->frameCount; ++i) {
        const RationalTime time = parameters->frameTime(i);
        // A skipped frame leaves a gap and does not pull later ones forward: at 10 frames per
        // second, losing frame 1 gives times 0, 120 and 180 of 600.
        if (auto image = imageBuilder(time)) {
            auto frame = Raster::fromQImage(*image);
            // Lets go of the picture before the exporter runs, so this loop does not hold it
            // during the encoding.
            image.reset();
            if (auto done = exporter->add(frame, time); !done) return std::unexpected(done.error());
            ++added;
        }
        // Counts skipped frames as done: four frames give 0.25, 0.5, 0.75 and 1. It reaches 1
        // before finish() has closed the output.
        progress_ = static_cast<float>(i + 1) / static_cast<float>(parameters->frameCount);
        if (auto cancelled = checkCancel(); !cancelled) return std::unexpected(cancelled.error());
    }
    // A file without a single frame is no snapshot.
    if (added == 0) return failure(CorvaneErrorCode::cannotCreateOutput);
    if (auto finished = exporter->finish(); !finished) {
        const std::lock_guard lock(failureLock_);
        // Read while the exporter still exists, as it is destroyed on return. Failures of begin()
        // and add() leave the reason empty.
        writeFailure_ = exporter->writeFailure();
        return std::unexpected(finished.error());
    }

    std::optional<SequenceResult> output;
    // An exporter without a result of the requested kind leaves output empty, which becomes
    // cannotCreateOutput below.
    if (kind == ResultKind::data) {
        if (auto data = exporter->resultData()) output = std::move(*data);
    } else if (auto url = exporter->resultUrl()) {
        output = std::move(*url);
    }
    // Asked for again whatever the kind, because the cleanup must also find a file when data was
    // requested.
    const auto url = exporter->resultUrl();
    const bool handedOn = output && std::holds_alternative<std::filesystem::path>(*output);
    // A file finished for nothing (cancelled while it was closed, or not of the kind asked for) is
    // not the caller's to remove.
    if (auto cancelled = checkCancel(); !cancelled) {
        // Applies even when output holds this path: the caller gets an error and would never learn
        // of the file.
        if (url) discardOutput(*url);
        return std::unexpected(cancelled.error());
    }
    if (url && !handedOn) discardOutput(*url);
    if (!output) return failure(CorvaneErrorCode::cannotCreateOutput);
    return std::move(*output);
}

std::error_code AnimatedSnapshotFactory::writeFailure() const
{
    const std::lock_guard lock(failureLock_);
    return writeFailure_;
}

std::expected<void, CorvaneErrors> AnimatedSnapshotFactory::checkCancel() const
{
    // Reading does not clear the flag; only setCancelBuild(false) lets this factory run again. It
    // is polled between frames, so a cancel waits for the frame in progress.
    if (!cancelBuild_) return {};
    wren::AppLogger::info("image sequence was cancelled by the user");
    return failure(CorvaneErrorCode::userCancel);
}

} // namespace corvane
