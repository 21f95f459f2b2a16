#pragma once

// A stand-in for the editor until the main view is built: it shows the last received text, keeps
// a current document, the toolbar menu providers and the editing state it is given, and records
// what reaches it, so that the shell and the main window can be built and tested against it.

#include "Corvane/annotations/AnnotationsToolbarMenuProviders.h"
#include "Corvane/export/ExportToolbarMenuProvider.h"
#include "Corvane/presets/SnapshotToolbarMenuProviders.h"
#include "Corvane/shell/WindowEventsDelegate.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QClipboard;
class QLabel;
class QUndoStack;

namespace corvane {

class AppState;
class CorvaneDocument;
class DocumentsViewController;
class MovieTracksViewController;
class SnapshotSettingsViewController;

class MainViewController : public QWidget, public WindowEventsDelegate {
    Q_OBJECT

public:
    explicit MainViewController(QWidget* parent = nullptr);
    ~MainViewController() override;

    // A new text document with this content, shown at once.
    void newDocumentWithContent(const QString& text);
    // A new document from the clipboard's text or, failing that, its image; whether one was taken.
    bool loadContent(const QClipboard& clipboard);

    const std::shared_ptr<CorvaneDocument>& document() const { return document_; }
    // Makes the document current, then calls onDidSetDocument.
    void setDocument(std::shared_ptr<CorvaneDocument> document);
    std::function<void()> onDidSetDocument;
    // The current document's undo stack; none without a document.
    QUndoStack* undoManager() const;

    QPointer<DocumentsViewController> documentsViewController;
    QPointer<SnapshotSettingsViewController> snapshotSettingsViewController;
    QPointer<MovieTracksViewController> movieTracksViewController;
    AppState* appState = nullptr;
    void connectSnapshotSettingsViewController();
    void connectMovieTracksViewController();
    void observeAppState();

    std::unique_ptr<PresetsToolbarMenuProvider> presetsToolbarMenuProvider;
    std::unique_ptr<SnapshotToolbarMenuProvider> snapshotToolbarMenuProvider;
    std::unique_ptr<ExportToolbarMenuProvider> exportToolbarMenuProvider;
    std::unique_ptr<AnnotationsFormsToolbarMenuProvider> annotationsFormsToolbarMenuProvider;
    std::unique_ptr<AnnotationsLinePropertieToolbarMenuProvider> annotationsLinePropertiesToolbarMenuProvider;
    std::unique_ptr<ColorToolbarMenuProvider> strokeColorToolbarMenuProvider;
    std::unique_ptr<ColorToolbarMenuProvider> fillColorToolbarMenuProvider;

    // Editor actions of the toolbar.
    void deleteDocument() { receivedActions_.append(QStringLiteral("delete")); }
    void annotationDelete() { receivedActions_.append(QStringLiteral("annotationDelete")); }
    void annotationDraw() { receivedActions_.append(QStringLiteral("annotationDraw")); }
    void showAnnotationTextProperties() { receivedActions_.append(QStringLiteral("showAnnotationTextProperties")); }

    void closeSettingsUndoGroup(const WindowEvent& event);
    void windowWillSendEvent(const WindowEvent& event) override { closeSettingsUndoGroup(event); }
    void windowDidSendEvent(const WindowEvent&) override {}

    const QStringList& receivedTexts() const { return receivedTexts_; }
    const QList<QImage>& receivedImages() const { return receivedImages_; }
    const QStringList& receivedActions() const { return receivedActions_; }
    const QStringList& connections() const { return connections_; }
    int undoGroupChecks() const { return undoGroupChecks_; }

signals:
    void contentReceived();

private:
    void show(const QString& text);

    QLabel* label_;
    std::shared_ptr<CorvaneDocument> document_;
    QStringList receivedTexts_;
    QList<QImage> receivedImages_;
    QStringList receivedActions_;
    QStringList connections_;
    int undoGroupChecks_ = 0;
};

} // namespace corvane
