/*
 * Shows the manager's documents in a collection view and passes the user's actions on. The list
 * comes from DocumentsManager::documents() into the model, and comes again whenever the manager
 * reports a change. A selection goes out to the delegate; a close goes to the manager, whose
 * change report then brings the shortened list back here. The model also receives thumbnail
 * updates and, through a timer, the range of visible rows.
 */
#include "Corvane/documents/DocumentsViewController.h"

#include "Corvane/documents/DocumentItemDelegate.h"
#include "Corvane/documents/DocumentsCollectionView.h"
#include "Corvane/documents/DocumentsListModel.h"
#include "Corvane/documents/DocumentsViewControllerDelegate.h"

#include <QCoreApplication>
#include <QThread>
#include <QVBoxLayout>

namespace corvane {

DocumentsViewController::DocumentsViewController(QWidget* parent)
    : DocumentsViewController(DocumentsManager::shared(), parent)
{
}

DocumentsViewController::DocumentsViewController(DocumentsManager& manager, QWidget* parent)
    : QWidget(parent), manager_(&manager)
{
    setObjectName(QStringLiteral("DocumentsViewController"));
    // First, because it makes the model that reloadDocuments() fills and the callbacks below use.
    setUpCollectionView();
    reloadDocuments();
    manager.setDelegate(documentsViewControllerDelegateKey, this);
    thumbnailUpdatedToken_ = wren::NotificationCenter::defaultCenter().observe(
        std::string(thumbnailUpdatedNotification), [self = QPointer(this)](const wren::Notification& notification) {
            // The posted call has the application as its context, and self is tested inside it:
            // the view may be destroyed between posting and running.
            const void* document = notification.object;
            // Posted on the GUI thread; anything else is brought there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, document] {
                    if (self) self->model_->thumbnailDidUpdate(static_cast<const CorvaneDocument*>(document));
                },
                QThread::currentThread() == QCoreApplication::instance()->thread() ? Qt::DirectConnection
                                                                                   : Qt::QueuedConnection);
        });
}

DocumentsViewController::~DocumentsViewController()
{
    // A thumbnail call already queued can still run after this; it finds self null and does
    // nothing.
    wren::NotificationCenter::defaultCenter().removeObserver(thumbnailUpdatedToken_);
    if (manager_) manager_->removeDelegate(documentsViewControllerDelegateKey);
}

void DocumentsViewController::setUpCollectionView()
{
    model_ = new DocumentsListModel(this);
    itemDelegate_ = new DocumentItemDelegate(this);
    collectionView_ = new DocumentsCollectionView(this);
    collectionView_->setModel(model_);
    collectionView_->setItemDelegate(itemDelegate_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(collectionView_);

    connect(collectionView_, &DocumentsCollectionView::userDidSelect, this, &DocumentsViewController::userDidSelect);
    connect(collectionView_, &DocumentsCollectionView::closeButtonClicked, this,
            &DocumentsViewController::closeDocument);

    // Restarting a pending single-shot timer merges requests: a model reset and three viewport
    // changes within one event give one update, once control is back in the event loop.
    visibleRowsTimer_.setSingleShot(true);
    visibleRowsTimer_.setInterval(0);
    connect(&visibleRowsTimer_, &QTimer::timeout, this, &DocumentsViewController::updateVisibleRows);
    const auto scheduleVisibleRows = [this] { visibleRowsTimer_.start(); };
    connect(collectionView_, &DocumentsCollectionView::viewportDidChange, this, scheduleVisibleRows);
    connect(model_, &QAbstractItemModel::rowsInserted, this, scheduleVisibleRows);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, scheduleVisibleRows);
    connect(model_, &QAbstractItemModel::modelReset, this, scheduleVisibleRows);
}

void DocumentsViewController::setDelegate(QObject* delegate) { delegate_ = delegate; }

void DocumentsViewController::reloadDocuments()
{
    // The whole list is passed, since the notification does not say what changed.
    if (manager_) model_->setDocuments(manager_->documents());
}

void DocumentsViewController::documentsListDidChange(DocumentsManager&) { reloadDocuments(); }

void DocumentsViewController::select(const std::shared_ptr<CorvaneDocument>& document)
{
    // Recorded even when the model has no row for the document; the view's selection then stays as
    // it was.
    selectedDocument_ = document;
    QItemSelectionModel* selection = collectionView_->selectionModel();
    if (!document) {
        selection->clear();
        return;
    }
    const std::optional<int> row = model_->row(document.get());
    if (!row) return;
    selection->setCurrentIndex(model_->index(*row), QItemSelectionModel::ClearAndSelect);
}

void DocumentsViewController::userDidSelect(const QModelIndex& index)
{
    const std::shared_ptr<CorvaneDocument> document = model_->document(index.row());
    // Null both for no delegate and for a QObject that does not derive the interface.
    auto* delegate = dynamic_cast<DocumentsViewControllerDelegate*>(delegate_.data());
    if (document && delegate) delegate->didSelect(document);
}

// No question is asked: the manager tells its listeners, the main view and this list.
void DocumentsViewController::closeDocument(const QModelIndex& index)
{
    // Held for the whole call, as remove() reloads the model before it returns. If the package
    // cannot be deleted, no change is reported and the row stays.
    const std::shared_ptr<CorvaneDocument> document = model_->document(index.row());
    if (document && manager_) manager_->remove(document);
}

void DocumentsViewController::updateVisibleRows()
{
    // Read when the timer fires, so the model gets the final range, not one from each signal.
    const auto [first, last] = collectionView_->visibleRows();
    model_->setVisibleRows(first, last);
}

} // namespace corvane
