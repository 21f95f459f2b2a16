#pragma once

// The editor: the hub of the main window's centre pane. It keeps one document shown at all
// times, holds the settings object the panels, the timeline and the overlay are bound to, turns
// each change of it into an undo step, a stored value, a save 3 s after the last change and a new
// preview, turns every source of content (screens, windows, devices, the clipboard, drops,
// recordings) into new documents, and answers the commands of the menus and the toolbar.
//
// Everything runs on the GUI thread with direct calls: the order of the steps, and the
// re-entrancy of the settings loop, are the behaviour. Only the rendering of a still preview runs
// away from it (StillPreviewRendering), its image shown once it is done, and a movie's new look
// may wait for the end of a shown frame before it reaches the compositor (updateMoviePreview).
// Its parts are split by concern:
//   MainViewController.cpp     creation, set-up, wiring, keys
//   MainViewSettingsLoop.cpp   settings changes, refresh, save, undo, scripted changes, trim mode
//   MainViewDocuments.cpp      showing documents, new documents, the documents manager's calls
//   MainViewPreview.cpp        the preview, the movie in the player, content views, content rects
//   MainViewPasteboard.cpp     reading pasted and dropped content, the copied and dragged item
//   MainViewSources.cpp        snapshot sources, the picker's and the recorder's hand-over
//   MainViewActions.cpp        menu and toolbar commands, presets, the gradient editor's delegates

#include "Corvane/annotations/AnnotationsToolbarMenuProviders.h"
#include "Corvane/controls/GradientEditorView.h"
#include "Corvane/documents/ContentData.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/DocumentsViewControllerDelegate.h"
#include "Corvane/export/ExportError.h"
#include "Corvane/export/ExportFailure.h"
#include "Corvane/export/ExportToolbarMenuProvider.h"
#include "Corvane/main-view/DragDropView.h"
#include "Corvane/main-view/MainView.h"
#include "Corvane/main-view/MainViewServices.h"
#include "Corvane/main-view/PasteboardContent.h"
#include "Corvane/main-view/ScriptShowError.h"
#include "Corvane/main-view/SnapshotSourceError.h"
#include "Corvane/main-view/SettingsUndo.h"
#include "Corvane/main-view/StillPreviewRendering.h"
#include "Corvane/presets/PresetsMenuTarget.h"
#include "Corvane/presets/PresetsToolbarMenuProvider.h"
#include "Corvane/presets/ColorToolbarMenuProvider.h"
#include "Corvane/presets/SnapshotToolbarMenuProvider.h"
#include "Corvane/recording/RecordManagerInterface.h"
#include "Corvane/recording/SelectionManager.h"
#include "Corvane/services/AppState.h"
#include "Corvane/services/ActionTarget.h"
#include "Corvane/services/NotificationsObserver.h"
#include "Corvane/services/WindowEventsDelegate.h"
#include "Corvane/settings/SettingsObject.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "Corvane/timeline/ParameterizableView.h"
#include "Corvane/timeline/ParameterizableViewController.h"
#include "Corvane/timeline/WFAVPlayer.h"
#include "CorvaneCore/capture/AssetType.h"
#include "CorvaneCore/capture/CapturePhotoInterface.h"
#include "CorvaneCore/capture/CapturedAssetInfo.h"
#include "CorvaneCore/model/movie/MovieAttributes.h"
#include "CorvaneCore/model/snapshot/AnimationAttributes.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "CorvaneCore/snapshot/MovieCompositorInterface.h"
#include "CorvaneCore/snapshot/SnapshotContent.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QTimer>
#include <QUndoGroup>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

class QLabel;
class QMimeData;
class QStackedWidget;
class QUndoStack;

namespace corvane {

struct LeftoverTake;

class CorvaneDocument;
class DocumentsViewController;
class PreviewContainerView;
class PreviewImageView;
class WFPopover;
class SnapshotSettingsViewController;
class WFAVPlayerView;
class WFInfosView;
class WFMediaControlButton;

// The refresh options of the editor; applied in the order panes, tracks, annotations, preview.
namespace RefreshOption {
inline constexpr int settingsPanes = 1;
inline constexpr int preview = 2;
inline constexpr int annotations = 4;
inline constexpr int tracks = 8;
} // namespace RefreshOption

// The content views of the preview, by content kind.
enum class ContentView { none, image, movie };

class PasteboardCopies;

class MainViewController : public MainView,
                           public WindowEventsDelegate,
                           public DocumentManagerDelegateProtocol,
                           public DocumentsViewControllerDelegate,
                           public MovieTracksViewControllerDelegate,
                           public RecordManagerDelegate,
                           public SelectionManagerDelegate,
                           public GradientEditorViewPresetsDelegate,
                           public GradientEditorViewDebugDelegate,
                           public DragItemSourceDelegate,
                           public DropDelegate,
                           public ActionTarget,
                           public PresetsMenuTarget,
                           public ParameterizableViewAnnotationsDelegate {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds saveDelay{3000};
    // How long after a failed save of the shown document it is tried again (a full disk may
    // have room again); each failure waits again.
    static constexpr std::chrono::milliseconds saveRetryDelay{15000};
    // The longest a quit from the menu waits for the documents' last writes before it asks.
    static constexpr std::chrono::milliseconds quitSaveLimit{5000};
    // The longest the program's end waits for them, with no one to ask: far more than the largest
    // document takes to write (seconds), so that a change is not lost to a signal that came soon
    // after it, yet short of the time a session gives a program to end before it kills it.
    static constexpr std::chrono::milliseconds endSaveLimit{60000};
    // How long after a movie is left its memory is given back: the player's threads let go of its
    // last frames meanwhile. A player still drawing its last frame then is waited for, off the GUI
    // thread, at most movieMemoryReleaseWait.
    static constexpr std::chrono::milliseconds movieMemoryReleaseDelay{1000};
    static constexpr std::chrono::milliseconds movieMemoryReleaseWait{5000};
    // The key under which the editor listens to the documents manager.
    static constexpr std::string_view documentsDelegateKey = "MainViewController";

    // `services` default to the application's own; tests give fakes, and replace the player, the
    // overlay and the record manager through the setters below.
    explicit MainViewController(QWidget* parent = nullptr, MainViewServices services = MainViewServices::standard());
    ~MainViewController() override;

    MainViewServices& services() { return services_; }
    // The presets the menus list; the application's shared manager unless the services name one.
    PresetsManager& presetsManager() const override { return *services_.presetsManager; }

    // ---------------------------------------------------------------- state
    SettingsObject settingsObject;
    const std::shared_ptr<CorvaneDocument>& document() const { return document_; }
    // The current document's undo stack; none without a document.
    QUndoStack* undoManager() const;
    // Undo and Redo of the main window: follows the shown document's stack.
    QUndoGroup& undoGroup() { return undoGroup_; }
    QSizeF documentSize() const { return documentSize_; }
    const QTimer& saveTimer() const { return saveTimer_; }
    // Stops the save timer and the retry of a failed save: a caller that writes itself.
    void stopSaveTimers();
    // Runs while a failed save of the shown document waits to be tried again.
    const QTimer& saveRetryTimer() const { return saveRetryTimer_; }
    // Tests shorten the wait (a running timer starts again with it).
    void setSaveRetryDelay(std::chrono::milliseconds delay) { saveRetryTimer_.setInterval(delay); }
    // Runs through the frame after each compositor update of the movie preview; the changes made
    // meanwhile reach the compositor when it ends (see updateMoviePreview).
    const QTimer& moviePreviewFrameTimer() const { return moviePreviewFrameTimer_; }
    // Stopped by every preview; nothing here starts it.
    QPointer<QTimer> buildintTimer;
    // The movie compositor, made through the movie module on the first call (the first movie
    // shown); none when the module cannot be loaded.
    MovieCompositorInterface* movieCompositor();
    WFAVPlayer& moviePlayer() { return *moviePlayer_; }
    void setMoviePlayer(std::unique_ptr<WFAVPlayer> player);
    ParameterizableViewController& parametizableViewController() { return *parametizableViewController_; }
    void setParametizableViewController(std::unique_ptr<ParameterizableViewController> controller);
    RecordManagerInterface& recordManager() { return *recordManager_; }
    void setRecordManager(std::unique_ptr<RecordManagerInterface> manager);
    SelectionManager* selectionManager() const { return selectionManager_.get(); }
    CapturePhotoInterface* capturePhoto() const { return capturePhoto_.get(); }
    AppState& appState() { return *appState_; }
    // The main window's shared state replaces the editor's own; observeAppState() follows it.
    void setAppState(AppState& state) { appState_ = &state; }
    bool hideWindowWhileDragging() const { return hideWindowWhileDragging_; }
    std::optional<std::uint64_t> lastUndoEventNumber() const { return settingsUndo_.lastUndoEventNumber(); }

    // ---------------------------------------------------------------- views
    QStackedWidget* contentViews() const { return contentViews_; }
    PreviewImageView* imageView = nullptr;
    WFAVPlayerView* moviePlayerView = nullptr;
    QWidget* movieControlsStackView = nullptr;
    WFMediaControlButton* playButton = nullptr;
    WFInfosView* contentInfosView = nullptr;
    QWidget* buildingPreviewInfosView = nullptr;
    // Shown while a new movie document's files are copied, with the share copied.
    QLabel* movieCopyInfosView = nullptr;
    DragDropView* dragDropView = nullptr;
    // Holds the content views, the overlay over them and the content's infos.
    PreviewContainerView* previewContainerView = nullptr;
    // The overlay over the preview: the controller's view.
    ParameterizableView* parametizableView() const;
    ContentView shownContentView() const;

    // ---------------------------------------------------------------- neighbours
    std::function<void()> onDidSetDocument;
    QPointer<DocumentsViewController> documentsViewController() const { return documentsViewController_; }
    // Makes the editor the browser's delegate and selects the shown document in it.
    void setDocumentsViewController(DocumentsViewController* browser);
    QPointer<SnapshotSettingsViewController> snapshotSettingsViewController;
    QPointer<MovieTracksViewController> movieTracksViewController;
    void connectSnapshotSettingsViewController();
    void connectMovieTracksViewController();
    // Follows "DidChangeState" of the current state holder, and only it.
    void observeAppState();

    std::unique_ptr<ExportToolbarMenuProvider> exportToolbarMenuProvider;
    std::unique_ptr<SnapshotToolbarMenuProvider> snapshotToolbarMenuProvider;
    std::unique_ptr<PresetsToolbarMenuProvider> presetsToolbarMenuProvider;
    std::unique_ptr<AnnotationsFormsToolbarMenuProvider> annotationsFormsToolbarMenuProvider;
    std::unique_ptr<AnnotationsLinePropertieToolbarMenuProvider> annotationsLinePropertiesToolbarMenuProvider;
    std::unique_ptr<ColorToolbarMenuProvider> strokeColorToolbarMenuProvider;
    std::unique_ptr<ColorToolbarMenuProvider> fillColorToolbarMenuProvider;

    // ---------------------------------------------------------------- documents (MainViewDocuments.cpp)
    // Takes its documents from the manager: registers under "MainViewController" and shows the
    // first document (at once when visible, else once first painted).
    void useDocumentsManager(DocumentsManager& manager);
    DocumentsManager* documentsManager() const { return documentsManager_; }
    // The bookmarked document, else the newest, else a new code-sample document.
    void showInitialDocument();
    // The one way to make a document current: takeDocument(), loadMovieContent() and then
    // presentTakenDocument(). A movie's files opened beforehand (`openedAssets`) are not read
    // again, here or by later loads of the same movie; without them they are read on the GUI thread.
    void showDocument(std::shared_ptr<CorvaneDocument> document, bool savePrevious,
                      std::shared_ptr<const MovieOpenedAssets> openedAssets = nullptr);
    // Shows a document the user chose, after saving the shown one (unless told not to: it is
    // being removed). A document whose settings or picture take long to read, or a movie, whose
    // files take long to open, is read and opened on the render pool first, the shown one staying meanwhile
    // and "Building preview…" shown when it takes long; showing another document in the meantime
    // drops this one.
    void showDocumentWhenRead(std::shared_ptr<CorvaneDocument> document, bool savePrevious = true);
    // How long a document read apart waits before "Building preview…" is shown over the preview.
    static constexpr std::chrono::milliseconds buildingPreviewDelay{250};
    // A script's way: the shown document is written first; when it cannot be, nothing changes and
    // the error is answered (logged, never shown in a box).
    std::expected<void, CorvaneDocumentError> showDocumentForScript(std::shared_ptr<CorvaneDocument> document);
    // The same with the shown document written on the documents' saving thread, as a large look or
    // picture takes seconds to encode, and the chosen one read and opened apart as the list's
    // choices are: `done` runs once the document is the editor's, or with the failure.
    using ScriptShowCompletion = std::function<void(std::expected<void, ScriptShowError>)>;
    void showDocumentForScriptLater(std::shared_ptr<CorvaneDocument> document, ScriptShowCompletion done);
    // For quitting: the changes not on disk yet, of the shown document and of every listed one,
    // are written now, waiting at most `limit`. The documents that still have some, each with why
    // (logged here; the caller tells the user where there is one).
    // With `stopWriting` (the program's end), no save touches a file once the wait is over.
    std::vector<CorvaneDocument::UnsavedDocument>
    saveBeforeQuit(std::chrono::milliseconds limit = quitSaveLimit,
                   CorvaneDocument::AfterTheWait after = CorvaneDocument::AfterTheWait::keepWriting);
    // A new document with this content and the current look, shown. Kinds other than text,
    // picture and movie give the code sample. `done`, when given, hears whether the document was
    // made and written whole. A movie's files are copied into the new package on the thread pool
    // first: the document is listed and shown once they are, and a failed copy leaves nothing.
    void newDocumentWithContent(const SnapshotContent& content, std::function<void(bool written)> done = {});
    // Whether a new movie document's files are still being copied.
    bool isCopyingMovie() const { return movieCopies_ > 0; }
    // Waits for the copies under way and delivers their ends (the program's end does).
    static void waitForMovieCopies();
    // A new code-sample document with the default look, shown.
    void createNewDocument();

    void didSelect(const std::shared_ptr<CorvaneDocument>& document) override;
    void documentWillBeRemoved(DocumentsManager& manager, const std::shared_ptr<CorvaneDocument>& document) override;
    void documentDidClose(DocumentsManager& manager, const std::shared_ptr<CorvaneDocument>& document) override;
    void letGoOfRemovedDocument();
    void documentsListDidChange(DocumentsManager& manager) override;

    // ---------------------------------------------------------------- settings loop (MainViewSettingsLoop.cpp)
    // The settings object's change action.
    void settingsObjectDidChange(bool settingsViewsChanged);
    void refresh(int options);
    void hasAnnotationsDidChange();
    // The save timer's action: a copy of the current document's state, written on the serial
    // saving queue; errors presented, and the save tried again after saveRetryDelay while the
    // document is shown and its changes are not on disk.
    void saveDocumentInBackground();
    // The observed document's counter moved: its scripted change is loaded without an undo step.
    // The observed document is the shown one, or the one last shown when it was closed since.
    void documentSettingsDidChange(CorvaneDocument& observed);
    // Undo (see SettingsUndo): the step before `document`'s settings are replaced by `next`.
    void registerSettingsUndo(const std::shared_ptr<CorvaneDocument>& document, const SnapshotSettings& next);
    void registerPendingSettingsUndo();
    void closeSettingsUndoGroup(const WindowEvent& event);
    // Undo's and Redo's way back into the editor.
    void restoreSnapshotSettings(const SnapshotSettings& settings);
    void restoreWhileTrimming(const SnapshotSettings& settings);
    // The shown movie between the stored trim's start and end.
    void applyMovieTimeBounds();
    // Editing states.
    void appStateDidChange(AppState::State oldState, AppState::State newState);
    void enterVideoEditing();
    void leaveVideoEditing();
    void showMovieBetween(RationalTime start, RationalTime end);
    void commitSettings(bool registerUndo);
    // Whether the editor's trim is another than the shown document's.
    bool trimDiffersFromDocument();
    // The shown document's trim, as the editor shows it with the movie.
    SettingsObject::Trim documentTrim();

    void windowWillSendEvent(const WindowEvent& event) override { closeSettingsUndoGroup(event); }
    void windowDidSendEvent(const WindowEvent& event) override;

    // ---------------------------------------------------------------- preview (MainViewPreview.cpp)
    // Redraws the preview of the current document with its stored look, or with the temporary
    // attributes given in place of the stored ones. Stores nothing. A still is rendered on the
    // thread pool and shown when done, unless a newer preview was asked for meanwhile; one too
    // large to render shows the reason in its place. A movie's look reaches its compositor at most
    // once per shown frame (updateMoviePreview).
    void updatePreview(const std::optional<SnapshotAttributes>& temporarySnapshotAttributes = std::nullopt,
                       const std::optional<AnimationAttributes>& temporaryAnimationAttributes = std::nullopt,
                       const std::optional<MovieAttributes>& tempMovieAttributes = std::nullopt);
    // Whether a still preview is rendering or waiting to: its picture is still to come.
    bool isRenderingPreview() const { return stillPreviews_->isBusy(); }
    void loadMovieContent();
    // Drops a stored trim that begins past the end of the composed movie, and tells the user;
    // whether it did.
    bool dropTrimPastMovieEnd(const MovieCompositorInterface& compositor);
    // Tells the user, once each time a document is shown, which files of its movie are cut short.
    void tellCutShortMovieFiles(const MovieCompositorInterface& compositor, const MovieContent& movie);
    void setUpPlayerItem();
    void updateContentViews();
    void updateContentRect();
    void imageContentRect();
    void videoContentRect();
    void refreshAnnotations();
    void deleteSelectedAnnotation();
    void playerTimeDidChange();
    // Moves the player, and where it plays from, to the time on the shown movie's clock.
    void showPlayerAt(RationalTime time);
    void parametizableViewDidEnter(const ParameterizableView& view);
    void parametizableViewDidExit();
    void selectAnnotation(const std::shared_ptr<AnnotationSettings>& annotation) override;

    // ---------------------------------------------------------------- content in and out (MainViewPasteboard.cpp)
    // Takes the first usable thing of the data (a picture at a file URL, a text, a picture, a
    // movie file) and queues a new document of it; whether something was taken.
    bool loadContent(const QMimeData& data);
    // The shown content as copied or dragged: a picture with its file; none for nothing to give.
    struct PasteboardItem {
        std::unique_ptr<QMimeData> data;
        QImage image;
    };
    std::optional<PasteboardItem> createPasteboardItemForContent();
    // What the shown content is copied or dragged from, taken now; none for nothing to give.
    std::optional<PasteboardSource> pasteboardSourceForContent();
    // Whether a copy to the clipboard is being made.
    bool isCopyingContent() const;
    // "Corvane Snapshot - 2024-05-01 14-03-59.png" (Movie for movies; no extension when empty).
    QString defaultFileName(const QString& extension) const;
    std::optional<DraggingItem> draggingItem(DragDropView& view, const QPoint& position) override;
    void hideWindowIfNeeded() override;
    void showWindowIfNeeded() override;
    bool draggingEntered(const QMimeData& data, bool fromThisApplication) override;
    bool performDragOperation(const QMimeData& data) override;

    // ---------------------------------------------------------------- sources (MainViewSources.cpp)
    // A screen, all screens or a window that cannot be taken (gone since it was listed) is
    // reported to the user.
    void snapshotFromScreen(std::uint32_t displayId);
    void snapshotFromScreen(const ScreenSource& screen);
    void snapshotAllScreens();
    void snapshotFromWindow(std::uint32_t windowId);
    void snapshotFromDevice(const QString& localizedName);
    void snapshotFromSimulatorDevice(const QString& deviceId);
    void snapshotFromAndroidDevice(const QString& deviceId);
    // An area of a display given with y up, as the picker hands it out; none: the whole display.
    void snapshotScreenArea(std::uint32_t displayId, const std::optional<QRect>& rect);
    // Reads the screen-capture permission, showing how to grant it over the window when missing.
    bool screenCaptureAuthorized();
    void selectPartOnScreen(bool showTip);
    void selectionWillStart(SelectionManager& manager) override;
    void selectionDidStart(SelectionManager& manager) override;
    void selectionWillFinish(SelectionManager& manager) override;
    void selectionDidFinish(SelectionManager& manager) override;
    void recordManagerDidStart(RecordManagerInterface& manager) override;
    void recordManagerDidFinish(RecordManagerInterface& manager) override;
    void recordManagerDidCancel(RecordManagerInterface& manager, const std::optional<RecordError>& error) override;
    void recordAudioComment();
    void recordVideoComment();
    void startRecording(const std::vector<AssetType>& assetTypes);
    // MainViewLeftoverTakes.cpp
    // Takes that an earlier run left in the temporary folder become documents; the user is told.
    void takeUpLeftoverTakes();
    // A take under way ends as its stop does and is handed over; then `ended` runs. False when
    // no take runs.
    bool endTakeBeforeQuit(std::function<void()> ended);
    // Leaves the trim mode, keeping the trim, before the window and the state it shares go.
    void endTrimBeforeQuit();
    void handOverTake(const MovieContent& movie, const std::filesystem::path& takeFolder);
    void takeUpLeftoverTake(const LeftoverTake& take);
    // The commands of the sources menu and its button; whether the action is one of them.
    bool sendSourceCommand(const QString& action, QObject* sender);
    static void mergeCapturedAssets(const RecordManagerInterface::Assets& source,
                                    std::map<AssetType, std::filesystem::path>& target);

    // ---------------------------------------------------------------- commands (MainViewActions.cpp)
    void createNewDocumentAction() { createNewDocument(); }
    void selectPartOnScreenAction() { selectPartOnScreen(true); }
    void deleteDocument();
    void exportAttributes();
    std::optional<QString> exportAttributesJSON() const;
    void generate();
    void copy();
    void cut();
    void fromPasteboard();
    void toPasteboard() { (void)copyContentToPasteboard(); }
    // Starts the copy, which the clipboard takes once its data is made away from the window's
    // thread; `tellCopied`: the user is then told. Whether there was something to copy.
    bool copyContentToPasteboard(bool tellCopied = false);
    void exportToFile();
    void exportDidFinish(const std::optional<ExportFailure>& error, bool notify, const std::filesystem::path& url);
    void togglePlayback();
    void startNewRecording();
    void saveSettingsAsPreset();
    void rotateImageRight() {}
    void rotateImageLeft() {}
    // The annotation commands (MainViewAnnotations.cpp). The sender is the menu item or button
    // that sent them: the forms menu's items become its current item, the width and colour
    // items carry their value as data.
    void annotationLine(QObject* sender = nullptr);
    void annotationRectangle(QObject* sender = nullptr);
    void annotationEllipse(QObject* sender = nullptr);
    void annotationText(QObject* sender = nullptr);
    void annotationDraw();
    void annotationDelete();
    void annotationSetLineWidth(QObject* sender);
    void annotationsSetStrokeColor(QObject* sender);
    void annotationsSetFillColor(QObject* sender);
    void showAnnotationTextProperties(QObject* sender = nullptr);
    // The open text-properties popover; none when closed.
    QPointer<WFPopover> currentPopoper;
    // Whether the command of the toolbar or the menu is enabled; only annotationDelete may not be.
    bool validateAnnotationDelete() const;
    bool sendAction(const QString& action, QObject* sender) override;
    void annotationDidSelect(const std::shared_ptr<AnnotationSettings>& annotation) override;
    void annotationsDidChange() override;
    void selectGradientPreset(GradientEditorView& editor, const QString& name) override;
    void copyGradientAsJSON(GradientEditorView& editor, int tag) override;
    // Restyles the current document with a preset's look, keeping its annotations.
    void applySnapshotSettings(const SnapshotAttributes& attributes) override;
    AnnotationsAttributes currentAnnotationsAttributes() const override { return settingsObject.annotationsAttributes(); }
    void previewSnapshotAttributes(const std::optional<SnapshotAttributes>& temporary) override;
    // The content views' size: the still and the movie are shown within it.
    QSize previewPixelSize() const override;
    static QStringList okCancelButtonTitles();

signals:
    // A document became current.
    void documentShown();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // MainViewController.cpp
    void setUp();
    void setUpViews();
    void layOutOverContentViews();
    void observeCommentRequests();
    void observeParametizableView();
    void observeContentRect();
    void setUpOverlay();
    void addPlayerTimeObserver();

    // MainViewSettingsLoop.cpp
    void storeSettingsObjectInDocument();

    // MainViewPreview.cpp
    void updateStillPreview(const SnapshotAttributes& snapshotAttributes,
                            const AnimationAttributes& animationAttributes);
    // The movie's look goes to the compositor and the player's item at most once per shown frame:
    // a drag on the timeline writes the document at every step of the pointer, and rebuilding the
    // video composition for each would fall behind it. A change after a quiet frame is applied at
    // once; those made during the frame that follows wait for its end, where only the latest is
    // applied. What waits belongs to the document shown then: showing another drops it, and a
    // load of the movie supersedes it.
    void updateMoviePreview(const SnapshotAttributes& snapshotAttributes, const MovieAttributes& movieAttributes);
    void applyMoviePreview(const SnapshotAttributes& snapshotAttributes, const MovieAttributes& movieAttributes);
    void updateMovieCompositor(const SnapshotAttributes& snapshotAttributes, const MovieAttributes& movieAttributes);
    // The change waiting for the frame's end, applied now while its document is shown.
    void applyPendingMoviePreview();
    // Forgets the change waiting and the frame under way: the next change is applied at once.
    void dropPendingMoviePreview();
    // One tick of the player's display: 16 ms.
    std::chrono::milliseconds moviePreviewFrameInterval() const;
    void stillPreviewDidRender(StillPreviewRendering::Result result);
    void clearPreview(std::string_view reason);

    // MainViewDocuments.cpp
    std::shared_ptr<CorvaneDocument> newDocument();
    void leaveDocument(const std::shared_ptr<CorvaneDocument>& previous);
    std::expected<void, CorvaneDocumentError> leaveDocumentWritten(CorvaneDocument& previous);
    void saveBeforeNewDocument(const std::shared_ptr<CorvaneDocument>& shown);
    void retrySaveLater(const std::shared_ptr<CorvaneDocument>& document);
    bool shownDocumentIsListed() const;
    // Writes the documents' changes that are not on disk, waiting at most `limit`; logs what is left.
    std::vector<CorvaneDocument::UnsavedDocument>
    saveUnsavedChanges(const std::vector<std::shared_ptr<CorvaneDocument>>& documents, std::chrono::milliseconds limit,
                       CorvaneDocument::AfterTheWait after = CorvaneDocument::AfterTheWait::keepWriting);
    void tellWhatWasLeftOut();
    void rememberLastDocument();
    void writeNewDocument(const std::shared_ptr<CorvaneDocument>& document,
                          std::function<void(bool written)> done = {});
    void viewDidAppear();

    // MainViewPasteboard.cpp
    void queueNewDocument(SnapshotContent content);
    void takePastedMovieFile(const std::filesystem::path& file);

    // MainViewNewMovies.cpp
    void newMovieDocument(std::shared_ptr<CorvaneDocument> document, const MovieContent& movie,
                          std::function<void(bool written)> done);
    void movieDocumentDidCopy(std::shared_ptr<CorvaneDocument> document,
                              std::expected<ContentData, CorvaneDocumentError> made,
                              std::shared_ptr<const MovieOpenedAssets> openedAssets,
                              std::function<void(bool written)> done);
    void showMovieCopyProgress(double copied);
    int movieCopies_ = 0; // new movie documents whose files are being copied

    MainViewServices services_;
    std::unique_ptr<StillPreviewRendering> stillPreviews_;
    // The preset look the presets menu shows while the pointer is on its item. Rebuilds of the
    // preview meanwhile (the pointer leaving the overlay, a save) keep showing it.
    std::optional<SnapshotAttributes> presetPreview_;
    QPointer<DocumentsManager> documentsManager_;
    bool firstDocumentPending_ = false;
    // The document showDocumentWhenRead() is reading, until it shows it or shows another.
    std::weak_ptr<CorvaneDocument> documentBeingRead_;
    // Scripts' choices being read, answered when a document is taken: theirs, or another.
    std::vector<std::pair<std::weak_ptr<CorvaneDocument>, ScriptShowCompletion>> scriptShows_;
    void showChosenByScript(std::shared_ptr<CorvaneDocument> document, ScriptShowCompletion done);
    void answerScriptShows();
    // Counts the reads started and dropped: a read's work on the pool skips what is no longer wanted.
    std::shared_ptr<std::atomic<std::uint64_t>> documentReads_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    // The shown movie's files as opened before it was shown: every load of it takes them.
    std::shared_ptr<const MovieOpenedAssets> movieAssets_;
    // Shows "Building preview…" once a document read apart took buildingPreviewDelay; the next
    // preview stops it (buildintTimer names it while it runs).
    QTimer buildingPreviewTimer_;
    void showBuildingPreviewSoon();
    void readContentThenShow(std::shared_ptr<CorvaneDocument> document, bool savePrevious);
    // Makes the read document's movie lists (and opens the movie module) on the render pool, then
    // shows it in turns.
    void prepareDocumentRead(const std::shared_ptr<CorvaneDocument>& document, bool savePrevious, bool large);
    // The first part of showing a document: the previous one left, this one's settings in the
    // settings object and its rows; the last, after its movie is loaded: the browser, the panes and
    // the preview.
    void takeDocument(std::shared_ptr<CorvaneDocument> document, bool savePrevious, MovieLists lists = {},
                      std::shared_ptr<const MovieOpenedAssets> openedAssets = nullptr);
    void presentTakenDocument();
    void showDocumentInTurns(const std::shared_ptr<CorvaneDocument>& document, bool savePrevious, MovieLists lists,
                             std::shared_ptr<const MovieOpenedAssets> openedAssets);
    bool opensMovieModule(CorvaneDocument& document);
    void showWhenMovieModuleIsOpen(const std::shared_ptr<CorvaneDocument>& document, bool savePrevious);
    bool movieModuleOpen_ = false; // opened on the render pool for the first movie shown
    std::shared_ptr<CorvaneDocument> document_;
    QMetaObject::Connection documentSnapshotSettingsObservation_;
    QTimer saveTimer_;
    QTimer saveRetryTimer_;
    struct PendingMoviePreview {
        std::weak_ptr<CorvaneDocument> document;
        SnapshotAttributes snapshotAttributes;
        MovieAttributes movieAttributes;
    };
    std::optional<PendingMoviePreview> pendingMoviePreview_;
    QTimer moviePreviewFrameTimer_;
    QUndoGroup undoGroup_;
    SettingsUndo settingsUndo_;
    QSizeF documentSize_{0, 0};
    std::unique_ptr<MovieCompositorInterface> movieCompositor_;
    std::unique_ptr<WFAVPlayer> moviePlayer_;
    std::unique_ptr<ParameterizableViewController> parametizableViewController_;
    std::unique_ptr<RecordManagerInterface> recordManager_;
    std::unique_ptr<SelectionManager> selectionManager_;
    std::unique_ptr<CapturePhotoInterface> capturePhoto_;
    AppState ownAppState_;
    AppState* appState_ = &ownAppState_;
    bool trimEndedForQuit_ = false; // the trim under way was stored as the program ends
    QPointer<DocumentsViewController> documentsViewController_;
    NotificationsObserver notificationsObserver_;
    std::optional<wren::NotificationObserverToken> stateChangesNotificationObserver_;
    QStackedWidget* contentViews_ = nullptr;
    // The connections that make the info view and the play button follow the player; dropped
    // before they are made again.
    std::vector<QMetaObject::Connection> contentViewConnections_;
    bool hideWindowWhileDragging_ = false;
    // Where the window's client area stood when it was put aside: a window manager would place
    // it anew.
    std::optional<QPoint> windowPlaceWhileOut_;

    // --- snapshot sources and the recording hand-over (MainViewSources.cpp)
    void orderWindowOut();
    void orderWindowFront();
    void newDocumentWithImage(const ScreenGrab& grab);
    void newDocumentWithImage(const ScreenGrab& grab, SnapshotSourceError failure);
    // The asset types of the recording asked for last; none when it was not asked for here.
    std::optional<std::vector<AssetType>> requestedAssetTypes_;

    // --- preview: content views, player item, content rectangles
    // The movie frame's rectangle in the player view's own coordinates: the player view's video
    // rectangle, else the layout's frame fitted into the view; zero without either.
    QRectF playerVideoRect() const;
    // The compositor while a movie is shown, made then if need be; otherwise the one made for an
    // earlier movie, if any: a still never opens the movie module.
    MovieCompositorInterface* compositorIfMovie();
    void releaseMovieCompositor();
    // The compositor's layout; none without a compositor or a layout.
    const Layout* movieLayout() const;
    void showPlayerItemContext(const WFAVPlayerItemContext& context);
    // Why the shown movie could not be composed; empty when it was.
    QString movieLoadFailure_;
    // The shown document was told that its movie is cut short.
    bool cutShortMovieTold_ = false;
    // The player's time at its last tick: the annotations of a movie shown are those it falls in.
    RationalTime playerTime_ = RationalTime::zero();

    // --- annotations
    void addAnnotation(std::shared_ptr<AnnotationSettings> annotation, QObject* sender);
    std::optional<RationalTime> newAnnotationStart() const;
    void raiseUpdateCount() { settingsObject.setUpdateCount(settingsObject.updateCount() + 1); }
    // Gives the selected annotation what the sender (a width or colour menu item) carries; whether
    // there was a selection and such a value.
    template <class Value, class Apply>
    bool styleSelection(QObject* sender, std::optional<Value> (*read)(const QVariant&), Apply apply);

    // --- content in and out
    PasteboardSource pasteboardSourceForImage(const QImage& image, bool jpeg, bool logPngFailure) const;
    // Made on first use, a child of the editor.
    QPointer<PasteboardCopies> pasteboardCopies_;
};

} // namespace corvane
