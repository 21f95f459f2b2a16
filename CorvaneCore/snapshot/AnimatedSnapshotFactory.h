#pragma once

#include "CorvaneCore/composition/ExportProtocol.h"
#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/AnimatedSnapshotFactoryInterface.h"
#include "CorvaneCore/snapshot/MovieCompositorInterface.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"
#include "CorvaneCore/snapshot/StillRenderer.h"
#include "commons/geometry/Size.h"

#include <QByteArray>
#include <QImage>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <variant>

namespace corvane {

// Renders a content frame by frame into an animated file: GIF or animated PNG data, a GIF or
// animated PNG file, or a QuickTime movie file. A text or picture frame is a full still render;
// the frames of a recording come from its composition. Another thread may cancel the sequence and
// read its progress while it runs; the sequence itself runs on the calling thread.
//
// Every failure is logged and gives no result. A sequence that fails, is cancelled or adds no frame
// leaves no file behind.
class AnimatedSnapshotFactory final : public AnimatedSnapshotFactoryInterface {
public:
    // The frame at a time, or none to skip the frame.
    using ImageBuilder = std::function<std::optional<QImage>(RationalTime time)>;
    enum class ResultKind { data, url };
    using SequenceResult = std::variant<QByteArray, std::filesystem::path>;

    AnimatedSnapshotFactory(std::shared_ptr<const StillRenderer> renderer, SnapshotAttributes attributes,
                            AnimationAttributes animationAttributes);

    const SnapshotAttributes& attributes() const { return attributes_; }
    const AnimationAttributes& animationAttributes() const { return animationAttributes_; }

    // The interface's frame sequences, progress and cancel.
    bool cancelBuild() const override { return cancelBuild_.load(); }
    void setCancelBuild(bool value) override { cancelBuild_.store(value); }
    float progress() const override { return progress_.load(); }
    std::error_code writeFailure() const override;

    std::optional<QByteArray> gif(const StillContent& content) override;
    std::optional<QByteArray> apng(const StillContent& content) override;
    std::optional<std::filesystem::path> movie(const StillContent& content) override;
    std::optional<std::filesystem::path> gifFile(const MovieComposition& asset,
                                                 std::shared_ptr<const MovieVideoComposition> videoComposition) override;
    std::optional<std::filesystem::path> apngFile(const MovieComposition& asset,
                                                  std::shared_ptr<const MovieVideoComposition> videoComposition) override;

    // The frame sequence itself: frames at the times of the animation attributes, built by
    // `imageBuilder` and handed to a new exporter of the given kind and size; the exporter's result
    // of `kind`.
    std::optional<SequenceResult> createAnimatedSnapshot(const AnimationAttributes& animationAttributes,
                                                         ExporterClass exporterClass, wren::Size size,
                                                         const ImageBuilder& imageBuilder, ResultKind kind);

private:
    std::optional<QByteArray> dataSequence(const StillContent& content, ExporterClass exporterClass);
    std::optional<std::filesystem::path> assetSequence(const MovieComposition& asset,
                                                       std::shared_ptr<const MovieVideoComposition> videoComposition,
                                                       ExporterClass exporterClass);
    ImageBuilder stillBuilder(const StillContent& content) const;
    std::expected<SequenceResult, CorvaneErrors> runSequence(const AnimationAttributes& animationAttributes,
                                                             ExporterClass exporterClass, wren::Size size,
                                                             const ImageBuilder& imageBuilder, ResultKind kind);
    std::expected<void, CorvaneErrors> checkCancel() const;

    std::shared_ptr<const StillRenderer> renderer_;
    SnapshotAttributes attributes_;
    AnimationAttributes animationAttributes_;
    std::atomic<bool> cancelBuild_ = false;
    std::atomic<float> progress_ = 0;
    mutable std::mutex failureLock_;
    std::error_code writeFailure_; // of the last sequence
};

} // namespace corvane
