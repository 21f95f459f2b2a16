// The export data of a snapshot builder: the frame sequences of texts, pictures and recordings,
// and the movie parameters of a recording exported as a movie.

#include "CorvaneCore/snapshot/SnapshotBuilder.h"

#include "commons/logging/AppLogger.h"

namespace corvane {
namespace {

constexpr std::string_view exportFunction = "snapshotData(for:)";
// These two numbers are logged with a failed preparation to tell the two formats apart. They must
// not be 0, which prepareCompositor() takes as a request to log nothing.
constexpr int gifCompositorLine = 143;
constexpr int apngCompositorLine = 168;

} // namespace

std::optional<SnapshotData> SnapshotBuilder::snapshotData(const SnapshotContent& content)
{
    // At most one of still and recording is set; when neither is, every format ends in no data.
    const auto still = stillContent(content);
    const auto* recording = std::get_if<MovieContent>(&content);
    switch (format_) {
    case SnapshotFormat::png: return std::nullopt; // stills come from snapshot()
    case SnapshotFormat::gif:
    case SnapshotFormat::apng: {
        // A fresh factory for every call, whatever the content, so that progress starts over.
        auto factory = makeFactory();
        if (!factory) return std::nullopt;
        // Published before any frame is made, so that progress() and cancel() work from another
        // thread while the calls below run.
        publish(factory, factory_);
        const bool gif = format_ == SnapshotFormat::gif;
        if (still) {
            auto data = gif ? factory->gif(*still) : factory->apng(*still);
            if (!data) return std::nullopt;
            return SnapshotData(std::move(*data));
        }
        if (recording) return animatedRecording(*recording, *factory);
        return std::nullopt;
    }
    case SnapshotFormat::mov:
        if (still) {
            auto factory = makeFactory();
            if (!factory) return std::nullopt;
            publish(factory, factory_);
            auto url = factory->movie(*still);
            if (!url) return std::nullopt;
            return SnapshotData(std::move(*url));
        }
        // No factory is made on this path, so progress() and factory() still refer to the previous
        // frame sequence, if there was one.
        if (recording) return movieParameters(*recording);
        return std::nullopt;
    case SnapshotFormat::mp4:
        // Texts and pictures are written as QuickTime movies only (mov).
        if (recording) return movieParameters(*recording);
        return std::nullopt;
    }
    return std::nullopt;
}

std::unique_ptr<MovieCompositorInterface> SnapshotBuilder::prepareCompositor(const MovieContent& recording,
                                                                             bool updateVideo, int logLine) const
{
    if (!services_.makeCompositor) {
        wren::AppLogger::error("snapshotData(for:): no movie compositor to prepare the recording with");
        return nullptr;
    }
    auto compositor = services_.makeCompositor(false);
    compositor->setSnapshotAttributes(snapshotAttributes_);
    compositor->setMovieAttributes(movieAttributes_);
    compositor->updateTimeBounds();
    auto updated = compositor->update(recording);
    // Starts out as success. A failed update puts its error here and skips the video composition,
    // so the check below handles a failure of either step.
    std::expected<void, MovieCompositorError> prepared;
    if (!updated) prepared = std::unexpected(updated.error());
    else if (updateVideo) prepared = compositor->updateVideoComposition();
    if (!prepared) {
        if (logLine != 0) wren::AppLogger::error(prepared.error(), exportFunction, logLine);
        return nullptr;
    }
    return compositor;
}

std::optional<SnapshotData> SnapshotBuilder::animatedRecording(const MovieContent& recording,
                                                               AnimatedSnapshotFactoryInterface& factory)
{
    // Preparing the composition is costly: not for a build already cancelled.
    if (factory.cancelBuild()) return std::nullopt;
    const bool gif = format_ == SnapshotFormat::gif;
    // The video composition is updated here because the frame sequence is made from it together
    // with the asset.
    const auto compositor = prepareCompositor(recording, true, gif ? gifCompositorLine : apngCompositorLine);
    if (!compositor) return std::nullopt;
    const auto asset = compositor->composition();
    if (!asset) return std::nullopt;
    const std::shared_ptr<const MovieVideoComposition> videoComposition = compositor->videoComposition();
    auto url = gif ? factory.gifFile(*asset, videoComposition) : factory.apngFile(*asset, videoComposition);
    if (!url) return std::nullopt;
    // A recording comes back as the path of a written file, whereas a GIF or APNG of a text or
    // picture comes back as bytes.
    return SnapshotData(std::move(*url));
}

std::optional<SnapshotData> SnapshotBuilder::movieParameters(const MovieContent& recording) const
{
    // With no factory for cancel() to reach, the flag is checked by hand: before the preparation
    // to spare its cost, and again after it to drop a result that is no longer wanted. A cancel
    // that comes later does not stop the block from being returned.
    if (cancelled_) return std::nullopt;
    const auto compositor = prepareCompositor(recording, false, 0);
    if (!compositor || cancelled_) return std::nullopt;
    SnapshotBuilderMovieParametersBlock block;
    // The compositor is destroyed on return, so the block takes shared ownership of its parts.
    // Only the composition is required; the video composition and the audio mix are passed on
    // unchecked and may be null.
    block.composition = compositor->composition();
    if (!block.composition) return std::nullopt;
    block.videoComposition = compositor->videoComposition();
    block.audioMix = compositor->audioMix();
    block.format = format_;
    return SnapshotData(std::move(block));
}

} // namespace corvane
