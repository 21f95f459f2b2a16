/*
 * Makes content in a pool job and posts it to the application's thread, where the waiting object
 * stores it and signals. The job checks the shared abandoned_ flag, which can outlive the object,
 * before and after the work.
 */
#include "Corvane/main-view/PendingPasteboardContent.h"

#include "Corvane/main-view/PasteboardMimeData.h"
#include "platform/system/WorkPools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace corvane {

std::shared_ptr<PendingPasteboardContent> PendingPasteboardContent::start(const Maker& maker, PasteboardSource source)
{
    std::shared_ptr<PendingPasteboardContent> pending(new PendingPasteboardContent());
    longWorkPool().start([self = QPointer(pending.get()), abandoned = pending->abandoned_, maker,
                          source = std::move(source)] {
        if (*abandoned) return;
        PasteboardContentResult result = maker(source);
        if (*abandoned) {
            if (result) result->removeFile();
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, result = std::move(result)]() mutable {
                // The object may have gone while this call was queued; self is tested on the
                // thread that destroys it.
                if (self) return self->finish(std::move(result));
                if (result) result->removeFile();
            },
            Qt::QueuedConnection);
    });
    return pending;
}

PendingPasteboardContent::~PendingPasteboardContent()
{
    *abandoned_ = true;
    if (result_ && *result_) releaseOnLongWorkPool(std::move(**result_));
}

void PendingPasteboardContent::finish(PasteboardContentResult result)
{
    result_ = std::move(result);
    // Comes last, because a receiver may drop the final reference to this object.
    emit finished();
}

} // namespace corvane
