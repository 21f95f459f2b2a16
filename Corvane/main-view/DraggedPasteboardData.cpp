/*
 * Serves two groups of types: those promised for the pending content, and those set directly on
 * this object. Listing types never waits. Reading a promised type goes through made(), which waits
 * if needed, then keeps the content's data for later reads.
 */
#include "Corvane/main-view/DraggedPasteboardData.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace corvane {

DraggedPasteboardData::DraggedPasteboardData(std::shared_ptr<PendingPasteboardContent> pending, QStringList types,
                                             std::function<void(bool)> waiting)
    : pending_(std::move(pending)), types_(std::move(types)), waiting_(std::move(waiting))
{
}

QStringList DraggedPasteboardData::formats() const
{
    // Directly set types, such as the mark DragDropView puts on its drags, must be listed too, or
    // hasFormat would miss them.
    QStringList all = types_;
    for (const QString& type : QMimeData::formats())
        if (!all.contains(type)) all.append(type);
    return all;
}

bool DraggedPasteboardData::hasFormat(const QString& type) const { return formats().contains(type); }

QVariant DraggedPasteboardData::retrieveData(const QString& type, QMetaType metaType) const
{
    if (!types_.contains(type)) return QMimeData::retrieveData(type, metaType);
    const QMimeData* data = made();
    if (!data || !data->hasFormat(type)) return {};
    return data->data(type);
}

const QMimeData* DraggedPasteboardData::made() const
{
    if (made_) return made_.get();
    if (!pending_->isFinished()) {
        // Only the window's thread hands the content over: elsewhere nothing could be waited for.
        const QCoreApplication* application = QCoreApplication::instance();
        if (!application || QThread::currentThread() != application->thread()) return nullptr;
        if (waiting_) waiting_(true);
        QEventLoop loop;
        connect(pending_.get(), &PendingPasteboardContent::finished, &loop, &QEventLoop::quit);
        // Checked again after connecting: the content may have finished during the waiting
        // callback, and the loop would then miss the signal that ends it.
        if (!pending_->isFinished()) loop.exec();
        if (waiting_) waiting_(false);
    }
    const auto& result = pending_->result();
    if (!result || !*result) return nullptr;
    made_ = (*result)->mimeData();
    return made_.get();
}

} // namespace corvane

