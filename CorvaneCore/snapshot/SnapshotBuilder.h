#pragma once

#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/movies/MovieModule.h"
#include "CorvaneCore/snapshot/AnimatedSnapshotFactoryInterface.h"
#include "CorvaneCore/snapshot/MovieCompositorInterface.h"
#include "CorvaneCore/snapshot/SnapshotBuilderMovieParametersBlock.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"
#include "CorvaneCore/snapshot/SnapshotFactoryRenderer.h"
#include "CorvaneCore/snapshot/SnapshotFormat.h"
#include "CorvaneCore/snapshot/StillRenderer.h"
#include "platform/graphics/GraphicsImage.h"

#include <QByteArray>
#include <QImage>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace corvane {

// A still (png) or the bytes of a GIF.
using SnapshotOutput = std::variant<QImage, QByteArray>;
// The data of an export: the bytes of a file, a temporary file that becomes the caller's, or
// the movie parameters of a recording that an export session encodes.
using SnapshotData = std::variant<QByteArray, std::filesystem::path, SnapshotBuilderMovieParametersBlock>;

// What a snapshot builder renders with: the snapshot factory's still road unless told otherwise;
// for recordings, a compositor maker (without one a recording gives nothing); and for the animated
// formats, the movie module's frame sequences, the module being opened by the first of them.
struct SnapshotBuilderServices {
    std::shared_ptr<const StillRenderer> renderer = SnapshotFactoryRenderer::shared();
    MovieCompositorMaker makeCompositor;
    AnimatedSnapshotFactoryMaker makeAnimatedFactory = movieModuleAnimatedSnapshotFactoryMaker();
};

// Makes the snapshots of one job in one format: stills for previews and documents, and the data
// of exports. Each request makes its own factory. Another thread may read the progress of a running
// export and cancel it; the requests themselves run on the calling thread.
class SnapshotBuilder {
public:
    using Services = SnapshotBuilderServices;

    SnapshotBuilder(SnapshotAttributes snapshotAttributes, AnimationAttributes animationAttributes,
                    MovieAttributes movieAttributes, SnapshotFormat format, Services services = {});

    const SnapshotAttributes& snapshotAttributes() const { return snapshotAttributes_; }
    const AnimationAttributes& animationAttributes() const { return animationAttributes_; }
    const MovieAttributes& movieAttributes() const { return movieAttributes_; }
    SnapshotFormat format() const { return format_; }

    bool cancelled() const { return cancelled_.load(); }
    // The progress of the latest export's frame sequence; 0 before the first.
    float progress() const;
    // The factory of the latest export, if any.
    std::shared_ptr<AnimatedSnapshotFactoryInterface> factory() const;
    // The system's reason why the latest export's frame sequence could not be written, if known.
    std::error_code writeFailure() const;

    // The snapshot as a recipe: png only, for a text or a picture.
    std::optional<GraphicsImage> snapshotImage(const SnapshotContent& content) const;
    // The still of a text or a picture (png only) in the graphics layer's bottom-up rows, as the
    // renderer leaves them: for callers that read the pixels themselves.
    std::optional<Raster> snapshotRaster(const SnapshotContent& content) const;
    // A still (png) or a GIF (gif) of a text or a picture; nothing in the other formats.
    std::optional<SnapshotOutput> snapshot(const SnapshotContent& content);
    // The export data of the builder's format; nothing for png, for a failure, or once cancelled.
    std::optional<SnapshotData> snapshotData(const SnapshotContent& content);

    // Stops the running and every later frame sequence of this builder; does not wait. Stills are
    // still rendered.
    void cancel();

private:
    std::optional<StillContent> stillContent(const SnapshotContent& content) const;
    // The attributes a still of the content is rendered with.
    SnapshotAttributes stillAttributes(const StillContent& content) const;
    // None, logged, when the movie module cannot make one.
    std::shared_ptr<AnimatedSnapshotFactoryInterface> makeFactory() const;
    // Publishes the factory so that progress and cancel reach it, then hands it a cancel issued
    // before it existed.
    void publish(std::shared_ptr<AnimatedSnapshotFactoryInterface> factory, std::shared_ptr<AnimatedSnapshotFactoryInterface>& slot);
    std::unique_ptr<MovieCompositorInterface> prepareCompositor(const MovieContent& recording, bool updateVideo,
                                                                int logLine) const;
    std::optional<SnapshotData> animatedRecording(const MovieContent& recording, AnimatedSnapshotFactoryInterface& factory);
    std::optional<SnapshotData> movieParameters(const MovieContent& recording) const;

    SnapshotAttributes snapshotAttributes_;
    AnimationAttributes animationAttributes_;
    MovieAttributes movieAttributes_;
    SnapshotFormat format_;
    Services services_;
    std::atomic<bool> cancelled_ = false;
    mutable std::mutex factoryLock_;
    std::shared_ptr<AnimatedSnapshotFactoryInterface> factory_;    // the latest export's
    std::shared_ptr<AnimatedSnapshotFactoryInterface> gifFactory_; // the latest GIF of snapshot(), for cancel only
};

} // namespace corvane
