/*
 * Turns one content value into a still or a GIF, and holds the state that lets another thread
 * follow or stop the work. Each request first narrows the content to text or picture and gives
 * nothing for the rest; stills go to the renderer, GIFs to a newly made factory. A factory is
 * published in a slot under the lock before it starts, which is how cancel() reaches it. The
 * cancel flag is never cleared, so a cancelled builder stays cancelled.
 */
#include "CorvaneCore/snapshot/SnapshotBuilder.h"

#include "commons/logging/AppLogger.h"

#include <utility>

namespace corvane {

SnapshotBuilder::SnapshotBuilder(SnapshotAttributes snapshotAttributes, AnimationAttributes animationAttributes,
                                 MovieAttributes movieAttributes, SnapshotFormat format, Services services)
    : snapshotAttributes_(std::move(snapshotAttributes)), animationAttributes_(animationAttributes),
      movieAttributes_(std::move(movieAttributes)), format_(format), services_(std::move(services))
{
}

float SnapshotBuilder::progress() const
{
    // Works on its own shared pointer, so the lock is not held during the call and the factory
    // stays alive even if the slot is replaced meanwhile.
    const auto current = factory();
    return current ? current->progress() : 0.0f;
}

std::shared_ptr<AnimatedSnapshotFactoryInterface> SnapshotBuilder::factory() const
{
    const std::lock_guard lock(factoryLock_);
    return factory_;
}

std::error_code SnapshotBuilder::writeFailure() const
{
    const auto latest = factory();
    return latest ? latest->writeFailure() : std::error_code();
}

void SnapshotBuilder::cancel()
{
    // Set before the factories are read: a factory published after this read sees the flag.
    cancelled_ = true;
    // One lock covers both slots, since an export and a GIF from snapshot() are kept separately
    // and either may be running.
    const std::lock_guard lock(factoryLock_);
    if (factory_) factory_->setCancelBuild(true);
    if (gifFactory_) gifFactory_->setCancelBuild(true);
}

void SnapshotBuilder::publish(std::shared_ptr<AnimatedSnapshotFactoryInterface> factory,
                              std::shared_ptr<AnimatedSnapshotFactoryInterface>& slot)
{
    {
        const std::lock_guard lock(factoryLock_);
        slot = factory;
    }
    // Read only after the slot is filled. If cancel() takes the lock first, its flag is already
    // set and is seen here; if it takes the lock later, it finds the factory in the slot. With the
    // two steps swapped, a cancel falling between them would be lost.
    if (cancelled_) factory->setCancelBuild(true);
}

std::shared_ptr<AnimatedSnapshotFactoryInterface> SnapshotBuilder::makeFactory() const
{
    auto factory = services_.makeAnimatedFactory
                       ? services_.makeAnimatedFactory(services_.renderer, snapshotAttributes_, animationAttributes_)
                       : nullptr;
    if (!factory) wren::AppLogger::error("SnapshotBuilder: no animated snapshot factory, the frame sequence is not made");
    return factory;
}

std::optional<StillContent> SnapshotBuilder::stillContent(const SnapshotContent& content) const
{
    if (const auto* text = std::get_if<QString>(&content)) return StillContent(*text);
    if (const auto* image = std::get_if<QImage>(&content)) return StillContent(*image);
    // Recordings and the empty alternative end here, which is how the still requests come to
    // refuse them.
    return std::nullopt;
}

std::optional<GraphicsImage> SnapshotBuilder::snapshotImage(const SnapshotContent& content) const
{
    if (format_ != SnapshotFormat::png) return std::nullopt;
    const auto still = stillContent(content);
    if (!still) return std::nullopt;
    return services_.renderer->recipe(snapshotAttributes_, *still);
}

SnapshotAttributes SnapshotBuilder::stillAttributes(const StillContent& content) const
{
    // A copy, so the overlay is switched off for this one still while the builder's own
    // attributes, which makeFactory() passes on, stay unchanged.
    SnapshotAttributes attributes = snapshotAttributes_;
    if (std::holds_alternative<QString>(content)) attributes.drawOverlay = false; // never over code
    return attributes;
}

std::optional<Raster> SnapshotBuilder::snapshotRaster(const SnapshotContent& content) const
{
    if (format_ != SnapshotFormat::png) return std::nullopt;
    const auto still = stillContent(content);
    if (!still) return std::nullopt;
    // A still is the frame at time zero. A missing raster and an empty one are both reported as no
    // result, so callers need just one check.
    auto raster = services_.renderer->renderRaster(stillAttributes(*still), *still,
                                                   RationalTime(0, AnimationTiming::timeScale));
    if (!raster || raster->isEmpty()) return std::nullopt;
    return raster;
}

std::optional<SnapshotOutput> SnapshotBuilder::snapshot(const SnapshotContent& content)
{
    const auto still = stillContent(content);
    if (!still) return std::nullopt;
    switch (format_) {
    case SnapshotFormat::png: {
        auto image = services_.renderer->render(stillAttributes(*still), *still,
                                                RationalTime(0, AnimationTiming::timeScale));
        if (!image || image->isNull()) return std::nullopt;
        return SnapshotOutput(std::move(*image));
    }
    case SnapshotFormat::gif: {
        // Kept apart from the export's factory: a GIF here shows no progress, but is cancelled.
        auto factory = makeFactory();
        if (!factory) return std::nullopt;
        publish(factory, gifFactory_);
        auto data = factory->gif(*still);
        {
            const std::lock_guard lock(factoryLock_);
            // Cleared so that a finished GIF is not kept alive by the slot; a different factory
            // found there is left alone. This runs before the result is checked, so a failed GIF
            // is released too.
            if (gifFactory_ == factory) gifFactory_.reset();
        }
        if (!data) return std::nullopt;
        return SnapshotOutput(std::move(*data));
    }
    case SnapshotFormat::apng:
    case SnapshotFormat::mov:
    case SnapshotFormat::mp4: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvane
