#pragma once

// The editor: shows the current document's preview (a still in the image view, or a new video
// composition on the movie player's item), keeps the settings object the settings panels are
// bound to, and carries its changes into the document, its undo history and a delayed save.
// Main thread only.
//
// Still partly a stand-in: it records the texts, images and actions that reach it, so that the
// shell and the main window can be tested against it.

#include "Corvane/annotations/AnnotationsToolbarMenuProviders.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/DocumentsViewControllerDelegate.h"
#include "Corvane/export/ExportToolbarMenuProvider.h"
#include "Corvane/main-view/MoviePlayer.h"
#include "Corvane/presets/SnapshotToolbarMenuProviders.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/shell/WindowEventsDelegate.h"
#include "CorvaneCore/composition/MovieCompositor.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QClipboard;
class QUndoStack;

namespace corvane {

class AppState;
class CorvaneDocument;
class DocumentsViewController;
class MovieTracksViewController;
class PreviewImageView;
class SnapshotSettingsViewController;

class MainViewController : public QWidget,
                           public WindowEventsDelegate,
                           public DocumentManagerDelegateProtocol,
                           public DocumentsViewControllerDelegate {
    Q_OBJECT

public:
    explicit MainViewController(QWidget* parent = nullptr);
    ~MainViewController() override;

    // Takes the documents from the manager from now on: listens to its list under
    // "MainViewController", keeps the shown document as its last one, and shows the last shown
    // document, else the newest, else a new text document.
    void useDocumentsManager(DocumentsManager& manager);
    DocumentsManager* documentsManager() const { return documentsManager_; }

    // A new document with this content and the current document's look (the previous document is
    // saved first), written and shown at once. Without a documents manager it has no package.
    void newDocumentWithContent(const SnapshotContent& content);
    // A new document with the code sample and the look of a new document, shown at once.
    void createNewDocument();

    // The browser's choice: shown, the previous document saved.
    void didSelect(const std::shared_ptr<CorvaneDocument>& document) override;
    void documentWillBeRemoved(DocumentsManager& manager, const std::shared_ptr<CorvaneDocument>& document) override;
    void documentDidClose(DocumentsManager& manager, const std::shared_ptr<CorvaneDocument>& document) override;
    void documentsListDidChange(DocumentsManager& manager) override;
    // A new document from the clipboard's text or, failing that, its image; whether one was taken.
    bool loadContent(const QClipboard& clipboard);

    const std::shared_ptr<CorvaneDocument>& document() const { return document_; }
    // Shows the document without saving the previous one.
    void setDocument(std::shared_ptr<CorvaneDocument> document);
    // Makes the document current (none: no document): saves the previous one when asked, clears
    // the new one's undo history, loads its settings into the settings object, builds its
    // preview, tells the browser, remembers it as the last document, then calls onDidSetDocument.
    void showDocument(std::shared_ptr<CorvaneDocument> document, bool savePrevious);
    std::function<void()> onDidSetDocument;
    // Told of the document shown; the documents browser selects it.
    std::function<void(const std::shared_ptr<CorvaneDocument>&)> selectInBrowser;
    // Told of the package of the document shown (none: no document or no package), to be kept
    // as the last document.
    std::function<void(const std::optional<std::filesystem::path>&)> setLastDocument;

    // Redraws the preview of the current document with its stored look, or with the temporary
    // attributes given in place of the stored ones (each replaces its stored value whole). Stores
    // nothing. A still that cannot be rendered clears the image view; the failure is logged.
    void updatePreview(const std::optional<SnapshotAttributes>& temporarySnapshotAttributes = std::nullopt,
                       const std::optional<AnimationAttributes>& temporaryAnimationAttributes = std::nullopt,
                       const std::optional<MovieAttributes>& tempMovieAttributes = std::nullopt);
    // Restyles the current document with a preset's look, keeping its annotations.
    void applySnapshotSettings(const SnapshotAttributes& attributes);
    // The titles of a confirmation's buttons: "OK", then "Cancel", translated.
    static QStringList okCancelButtonTitles();

    // The change action of the settings object: an undo step, the settings stored in the
    // document, the save restarted, the preview rebuilt.
    void settingsObjectDidChange(const SnapshotSettings& settings, bool settingsViewsChanged);

    // The settings the panels are bound to: the current document's.
    SettingsObject settingsObject;
    PreviewImageView* imageView = nullptr;
    QWidget* buildingPreviewInfosView = nullptr;
    // Stopped by every preview; nothing here starts it.
    QPointer<QTimer> buildintTimer;
    MovieCompositor& movieCompositor() { return *movieCompositor_; }
    // The player of movie documents; none until one is given.
    std::shared_ptr<MoviePlayer> moviePlayer;
    // Saves the current document 3 s after its last settings change.
    const QTimer& saveTimer() const { return saveTimer_; }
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showTitle(const QString& text);
    void updateStillPreview(const SnapshotAttributes& snapshotAttributes,
                            const AnimationAttributes& animationAttributes);
    void updateMoviePreview(const SnapshotAttributes& snapshotAttributes, const MovieAttributes& movieAttributes);
    void clearPreview(std::string_view reason);
    void loadMovie();
    // Loads settings into the settings object without taking them for a change of the user's.
    void loadSettings(const SnapshotSettings& settings);
    void restoreSettings(const std::shared_ptr<CorvaneDocument>& document, const SnapshotSettings& settings);
    void documentSettingsDidChangeElsewhere();
    void saveCurrentDocument();
    static void save(const std::shared_ptr<CorvaneDocument>& document);

    void showFirstDocument();
    std::shared_ptr<CorvaneDocument> newDocument();
    void takeNewDocument(const std::shared_ptr<CorvaneDocument>& document);

    QPointer<DocumentsManager> documentsManager_;
    // Set while the first document waits for the view's first paint.
    bool firstDocumentPending_ = false;
    std::shared_ptr<CorvaneDocument> document_;
    std::unique_ptr<MovieCompositor> movieCompositor_;
    QTimer saveTimer_;
    QMetaObject::Connection settingsChangeCountConnection_;
    bool loadingSettings_ = false;
    QStringList receivedTexts_;
    QList<QImage> receivedImages_;
    QStringList receivedActions_;
    QStringList connections_;
    int undoGroupChecks_ = 0;
};

} // namespace corvane
