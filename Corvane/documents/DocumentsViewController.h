#pragma once

#include "Corvane/documents/DocumentsManager.h"

#include "commons/notifications/NotificationCenter.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace corvane {

class DocumentItemDelegate;
class DocumentsCollectionView;
class DocumentsListModel;

// The documents browser: every listed document as a thumbnail, newest first, in the narrow pane
// of the main window. A click on an item tells the delegate; the close button of the item under
// the pointer removes that document at once. It follows the manager's list, registered as its
// listener under "DocumentsViewController", and each document's new thumbnails.
class DocumentsViewController : public QWidget, public DocumentManagerDelegateProtocol {
    Q_OBJECT

public:
    // Over the shared documents manager.
    explicit DocumentsViewController(QWidget* parent = nullptr);
    explicit DocumentsViewController(DocumentsManager& manager, QWidget* parent = nullptr);
    ~DocumentsViewController() override;

    // Held weakly; told only when it also derives DocumentsViewControllerDelegate.
    void setDelegate(QObject* delegate);
    QObject* delegate() const { return delegate_; }

    // Shows the manager's current list.
    void reloadDocuments();
    // Makes the document the selection without telling the delegate; none clears the selection.
    // A document that is not listed leaves the selection as it is.
    void select(const std::shared_ptr<CorvaneDocument>& document);
    const std::shared_ptr<CorvaneDocument>& selectedDocument() const { return selectedDocument_; }

    DocumentsCollectionView* collectionView() const { return collectionView_; }
    DocumentsListModel* listModel() const { return model_; }

    void documentWillBeRemoved(DocumentsManager&, const std::shared_ptr<CorvaneDocument>&) override {}
    void documentDidClose(DocumentsManager&, const std::shared_ptr<CorvaneDocument>&) override {}
    void documentsListDidChange(DocumentsManager& manager) override;

private:
    QPointer<DocumentsManager> manager_;
    QPointer<QObject> delegate_;
    DocumentsCollectionView* collectionView_ = nullptr;
    DocumentsListModel* model_ = nullptr;
    DocumentItemDelegate* itemDelegate_ = nullptr;
    std::shared_ptr<CorvaneDocument> selectedDocument_;
    wren::NotificationObserverToken thumbnailUpdatedToken_;
    // Gathers the viewport's changes of one turn of the event loop.
    QTimer visibleRowsTimer_;

    void setUpCollectionView();
    void userDidSelect(const QModelIndex& index);
    void closeDocument(const QModelIndex& index);
    void updateVisibleRows();
};

} // namespace corvane
