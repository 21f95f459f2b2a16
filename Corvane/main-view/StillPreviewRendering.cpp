#include "Corvane/main-view/StillPreviewRendering.h"

#include "CorvaneCore/snapshot/SnapshotBuilder.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "commons/logging/WorkerExceptions.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace corvane {

std::expected<QImage, SnapshotError> renderStillPreview(const SnapshotAttributes& look, const AnimationAttributes& animation,
                                                        const SnapshotContent& content)
{
    if (const auto* text = std::get_if<QString>(&content)) {
        SnapshotAttributes codeLook = look;
        codeLook.drawOverlay = false; // the builder never draws it over code
        if (auto checked = SnapshotFactory::checkCodeSize(*text, codeLook); !checked)
            return std::unexpected(checked.error());
    }
    if (const auto* picture = std::get_if<QImage>(&content)) {
        const wren::Size pixels{static_cast<double>(picture->width()), static_cast<double>(picture->height())};
        if (auto checked = SnapshotFactory::checkPictureSize(pixels, look); !checked)
            return std::unexpected(checked.error());
    }
    // A still never takes the movie's attributes.
    SnapshotBuilder builder(look, animation, MovieAttributes(), SnapshotFormat::png);
    auto output = builder.snapshot(content);
    auto* image = output ? std::get_if<QImage>(&*output) : nullptr;
    if (image && !image->isNull()) return std::move(*image);
    // Content the look cannot draw (a number in it that is none, say) is said so in its place.
    const bool hasContent = std::holds_alternative<QString>(content) || std::holds_alternative<QImage>(content);
    return std::unexpected(hasContent ? SnapshotError::renderFailed() : SnapshotError::nothingToDraw());
}

StillPreviewRendering::StillPreviewRendering(Delivery delivery, QObject* parent)
    : QObject(parent), delivery_(std::move(delivery))
{
}

void StillPreviewRendering::request(Render render)
{
    Request next{std::move(render), ++latest_};
    if (running_ != 0) {
        waiting_ = std::move(next);
        return;
    }
    start(std::move(next));
}

void StillPreviewRendering::supersede()
{
    ++latest_;
    waiting_.reset();
}

void StillPreviewRendering::start(Request request)
{
    running_ = request.number;
    renderPool().start(
        [render = std::move(request.render), number = request.number, self = QPointer(this)] {
            Result result = wren::catchingWorkerExceptions("The still preview's render", render, [] {
                return Result(std::unexpected(SnapshotError::renderFailed()));
            });
            // The application object outlives the editor, and the object is only looked at on
            // its own thread; past the event loop's end there is nobody to show the result to.
            QCoreApplication* application = QCoreApplication::instance();
            if (!application) return;
            QMetaObject::invokeMethod(
                application,
                [self, number, result = std::move(result)]() mutable {
                    if (self) self->didRender(number, std::move(result));
                },
                Qt::QueuedConnection);
        });
}

void StillPreviewRendering::didRender(std::uint64_t number, Result result)
{
    running_ = 0;
    // The next render starts before this result is shown, so that showing it never delays it.
    if (waiting_) {
        Request next = std::move(*waiting_);
        waiting_.reset();
        start(std::move(next));
    }
    if (number == latest_ && delivery_) delivery_(std::move(result));
}

} // namespace corvane
