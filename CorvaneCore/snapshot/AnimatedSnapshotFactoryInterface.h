#pragma once

// What the snapshot builder needs of the animated snapshot factory, which lives in the movie
// module with the exporters it drives: the frame sequences of one look, their progress and their
// cancel. AnimatedSnapshotFactory implements it.

#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/MovieCompositorInterface.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"
#include "CorvaneCore/snapshot/StillRenderer.h"

#include <QByteArray>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

namespace corvane {

class AnimatedSnapshotFactoryInterface {
public:
    virtual ~AnimatedSnapshotFactoryInterface() = default;

    // Once true, the running sequence stops before its next step, and every later sequence of
    // this factory stops before its first frame.
    virtual bool cancelBuild() const = 0;
    virtual void setCancelBuild(bool value) = 0;
    // The fraction of the frames of the current (or last) sequence that are done.
    virtual float progress() const = 0;
    // The system's reason why the last sequence's file could not be written, when it is known.
    virtual std::error_code writeFailure() const { return {}; }

    // GIF and animated PNG data of a text or picture, every frame rendered as a still.
    virtual std::optional<QByteArray> gif(const StillContent& content) = 0;
    virtual std::optional<QByteArray> apng(const StillContent& content) = 0;
    // A QuickTime movie file of a text or picture, at the size of its still.
    virtual std::optional<std::filesystem::path> movie(const StillContent& content) = 0;
    // A GIF or animated PNG file of a recording's frames through its video composition, over the
    // whole duration of the composition.
    virtual std::optional<std::filesystem::path>
    gifFile(const MovieComposition& asset, std::shared_ptr<const MovieVideoComposition> videoComposition) = 0;
    virtual std::optional<std::filesystem::path>
    apngFile(const MovieComposition& asset, std::shared_ptr<const MovieVideoComposition> videoComposition) = 0;
};

// Makes the factory of one export; none when the movie module cannot be loaded.
using AnimatedSnapshotFactoryMaker = std::function<std::shared_ptr<AnimatedSnapshotFactoryInterface>(
    std::shared_ptr<const StillRenderer> renderer, const SnapshotAttributes& attributes,
    const AnimationAttributes& animationAttributes)>;

} // namespace corvane
