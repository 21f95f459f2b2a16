#pragma once

#include "Corvane/main-view/PendingPasteboardContent.h"

#include <QMimeData>
#include <QStringList>

#include <functional>
#include <memory>

namespace corvane {

// The data of a drag out, offered while it is still being made, so that the drag starts at once.
// It offers the types the content will have; a drop that asks for one before the content is
// made waits for it in an event loop of its own, the window going on meanwhile, with `waiting`
// called with true before and false after. A type the made content lacks (a file that could not
// be written) gives nothing.
class DraggedPasteboardData : public QMimeData {
    Q_OBJECT

public:
    DraggedPasteboardData(std::shared_ptr<PendingPasteboardContent> pending, QStringList types,
                          std::function<void(bool waiting)> waiting = {});

    QStringList formats() const override;
    bool hasFormat(const QString& type) const override;

protected:
    QVariant retrieveData(const QString& type, QMetaType metaType) const override;

private:
    // The made content as Qt offers it; none when it could not be made.
    const QMimeData* made() const;

    std::shared_ptr<PendingPasteboardContent> pending_;
    QStringList types_;
    std::function<void(bool)> waiting_;
    mutable std::unique_ptr<QMimeData> made_;
};

} // namespace corvane
