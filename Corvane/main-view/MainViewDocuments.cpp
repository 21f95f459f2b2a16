// The main view's part in the documents list: which document it shows at start, the new
// documents it makes, and its answers to the documents manager and the browser.

#include "Corvane/main-view/MainViewController.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/shell/ErrorPresenter.h"
#include "commons/logging/AppLogger.h"

#include <QTimer>

namespace corvane {

void MainViewController::useDocumentsManager(DocumentsManager& manager)
{
    documentsManager_ = &manager;
    manager.setDelegate(mainViewControllerDelegateKey, this);
    setLastDocument = [manager = QPointer(&manager)](const std::optional<std::filesystem::path>& package) {
        if (!manager) return;
        // A package not written yet cannot be named: the entry keeps the last one that was.
        if (!package) {
            manager->setLastDocumentBookmark(std::nullopt);
        } else if (auto bookmark = DocumentsManager::bookmarkData(*package)) {
            manager->setLastDocumentBookmark(bookmark);
        }
    };
    // Showing a document loads its look (the highlighter with it) and renders its preview: a view
    // not on screen yet does it once painted, so that the window comes up first.
    if (isVisible())
        showFirstDocument();
    else
        firstDocumentPending_ = true;
}

void MainViewController::showFirstDocument()
{
    if (!documentsManager_ || document_) return; // something else is shown already
    DocumentsManager& manager = *documentsManager_;
    if (auto last = manager.lastDocument()) {
        showDocument(last, false);
    } else if (!manager.documents().empty()) {
        showDocument(manager.documents().front(), false);
    } else {
        createNewDocument();
    }
}

void MainViewController::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!firstDocumentPending_) return;
    firstDocumentPending_ = false;
    QTimer::singleShot(0, this, [this] { showFirstDocument(); });
}

std::shared_ptr<CorvaneDocument> MainViewController::newDocument()
{
    return documentsManager_ ? documentsManager_->newDocument() : std::make_shared<CorvaneDocument>();
}

void MainViewController::newDocumentWithContent(const SnapshotContent& content)
{
    if (const auto* text = std::get_if<QString>(&content)) receivedTexts_.append(*text);
    if (const auto* image = std::get_if<QImage>(&content)) receivedImages_.append(*image);

    // The new content takes the current look; what belonged to the old content does not come along.
    SnapshotSettings settings = document_ ? document_->snapshotSettings() : CorvaneDocument::defaultSnapshotSettings();
    settings.id = SnapshotSettings().id;
    settings.resetContentAttributes();

    std::shared_ptr<CorvaneDocument> document = newDocument();
    if (auto set = document->setContent(content); !set) {
        wren::AppLogger::error(set.error(), "newDocumentWithContent", __LINE__);
        presentError(set.error());
        if (documentsManager_) documentsManager_->remove(document);
        return;
    }
    document->setSnapshotSettings(std::move(settings));
    takeNewDocument(document);

    if (const auto* text = std::get_if<QString>(&content)) showTitle(*text);
    if (std::holds_alternative<QImage>(content)) showTitle(tr("An image"));
}

void MainViewController::createNewDocument()
{
    std::shared_ptr<CorvaneDocument> document = newDocument();
    (void)document->setContent(defaultCodeSample);
    document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
    takeNewDocument(document);
}

// Shown at once, the previous document saved, and written now: a new document is the user's work
// from its first moment, and must be there after a crash.
void MainViewController::takeNewDocument(const std::shared_ptr<CorvaneDocument>& document)
{
    showDocument(document, true);
    // Its package exists only once written: then it can be remembered as the last document.
    CorvaneDocument::saveInBackground(document, [self = QPointer(this), document](auto written) {
        if (!written) {
            wren::AppLogger::error(written.error(), "takeNewDocument", __LINE__);
            presentError(written.error());
        } else if (self && self->document_ == document && self->setLastDocument) {
            self->setLastDocument(document->documentUrl());
        }
    });
}

void MainViewController::didSelect(const std::shared_ptr<CorvaneDocument>& document)
{
    showDocument(document, true);
}

void MainViewController::documentWillBeRemoved(DocumentsManager& manager,
                                               const std::shared_ptr<CorvaneDocument>& document)
{
    if (document != document_) return;
    if (auto neighbour = manager.adjacentDocument(document)) showDocument(neighbour, false);
}

void MainViewController::documentDidClose(DocumentsManager&, const std::shared_ptr<CorvaneDocument>& document)
{
    if (document == document_) showDocument(nullptr, false);
}

void MainViewController::documentsListDidChange(DocumentsManager& manager)
{
    if (manager.documents().empty()) createNewDocument();
}

} // namespace corvane
