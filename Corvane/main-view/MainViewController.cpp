// The editor's creation, its set-up, its wiring to the sidebar, the timeline and the editing
// state, and the keys it handles itself.

#include "Corvane/main-view/MainViewController.h"

#include "Corvane/annotations/AnnotationsToolbarMenuProviders.h"
#include "Corvane/controls/WFInfosView.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsViewController.h"
#include "Corvane/export/ExportToolbarMenuProvider.h"
#include "Corvane/main-view/GeometryChangeFilter.h"
#include "Corvane/main-view/PreviewContainerView.h"
#include "Corvane/main-view/PreviewImageView.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"
#include "Corvane/presets/PresetsManager.h"
#include "Corvane/recording/RecordManager.h"
#include "Corvane/services/ErrorPresenter.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/controls/WFMediaControlButton.h"
#include "Corvane/timeline/WFAVPlayerView.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvane {

// Builds the editor and ties its parts together. The constructor makes the player, the overlay's
// controller and the recorder, then the menu providers and timers, then the views, and last the
// wiring, which needs the views to exist. From then on control comes in through delegates,
// notifications, timers and keys, and goes to methods that share document_, settingsObject and
// appState_. The setters that replace a part repeat its wiring, since neighbours hold plain
// pointers to what the editor owns. The destructor takes its hooks away before it writes what is
// not saved.
MainViewController::MainViewController(QWidget* parent, MainViewServices services)
    : MainView(parent),
      services_(std::move(services)),
      stillPreviews_(std::make_unique<StillPreviewRendering>(
          [this](StillPreviewRendering::Result result) { stillPreviewDidRender(std::move(result)); })),
      settingsUndo_([this](const std::shared_ptr<CorvaneDocument>& document, const SnapshotSettings& settings) {
          // A step of another document than the shown one only goes back into that document.
          if (document != document_) return document->setSnapshotSettings(settings);
          // For the shown document the step goes through the editor, so that the settings object
          // and the views follow it as well as the stored settings.
          restoreSnapshotSettings(settings);
      }),
      moviePlayer_(std::make_unique<WFAVPlayer>(WFAVPlayer::moduleEngineMaker(services_.openMovieModule))),
      parametizableViewController_(std::make_unique<ParameterizableViewController>()),
      recordManager_(std::make_unique<RecordManager>(RecordManagerServices::system(services_.permissionManager), this))
{
    setObjectName(QStringLiteral("MainViewController"));
    // Made with the editor, so that the first listing of the preset folder starts early.
    if (!services_.presetsManager) {
        // presetsManager() dereferences this pointer without a check, so it has to be set whatever
        // the services gave. A manager made here is owned; the shared one is not, hence the
        // deleter that does nothing.
        if (services_.userPresets)
            services_.presetsManager = std::make_shared<PresetsManager>(*services_.userPresets);
        else
            services_.presetsManager = std::shared_ptr<PresetsManager>(&PresetsManager::shared(), [](PresetsManager*) {});
    }

    // The condition reads document_ each time it is called, so it follows the shown document;
    // without a document it is false.
    exportToolbarMenuProvider = ToolbarMenuProvider::make<ExportToolbarMenuProvider>(
        this, [this] { return document_ && document_->contentData().contentType == ContentType::video; });
    snapshotToolbarMenuProvider = ToolbarMenuProvider::make<SnapshotToolbarMenuProvider>(
        this, SnapshotSources::standard(services_.permissionManager));
    presetsToolbarMenuProvider = ToolbarMenuProvider::make<PresetsToolbarMenuProvider>(this);
    annotationsFormsToolbarMenuProvider = ToolbarMenuProvider::make<AnnotationsFormsToolbarMenuProvider>(this);
    annotationsLinePropertiesToolbarMenuProvider = ToolbarMenuProvider::make<AnnotationsLinePropertieToolbarMenuProvider>(this);
    strokeColorToolbarMenuProvider = ToolbarMenuProvider::make<ColorToolbarMenuProvider>(
        this, ColorToolbarMenuProvider::Mode::strockeColor, QStringLiteral("annotationsSetStrokeColor:"));
    fillColorToolbarMenuProvider = ToolbarMenuProvider::make<ColorToolbarMenuProvider>(
        this, ColorToolbarMenuProvider::Mode::fillColor, QStringLiteral("annotationsSetFillColor:"));

    // Single shot, so that starting it again while it runs puts the save off to saveDelay after
    // the latest change. Precise, because Qt's default coarse timer may be about 5% off, which is
    // some 150 ms of these 3000.
    saveTimer_.setSingleShot(true);
    saveTimer_.setTimerType(Qt::PreciseTimer);
    saveTimer_.setInterval(saveDelay);
    connect(&saveTimer_, &QTimer::timeout, this, &MainViewController::saveDocumentInBackground);
    // Ends in the same save as the timer above, but after 15 s and on its own clock, so a waiting
    // retry and a new change's delay do not disturb each other. stopSaveTimers() stops both.
    saveRetryTimer_.setSingleShot(true);
    saveRetryTimer_.setInterval(saveRetryDelay);
    connect(&saveRetryTimer_, &QTimer::timeout, this, &MainViewController::saveDocumentInBackground);
    // No interval is set here: whoever starts this timer has to give the length of the frame.
    moviePreviewFrameTimer_.setSingleShot(true);
    moviePreviewFrameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&moviePreviewFrameTimer_, &QTimer::timeout, this, &MainViewController::applyPendingMoviePreview);

    // The views come first: setUp() uses dragDropView and the player's view without checking them
    // for null.
    setUpViews();
    setUp();
}

MainViewController::~MainViewController()
{
    // Members outlive this body, so a settings change made during the steps below would otherwise
    // still call into an editor that is being torn down.
    settingsObject.settingsChangesActions = nullptr;
    dropPendingMoviePreview(); // nothing is drawn for an editor that is going
    // The manager can outlive the editor and would keep calling a delegate that is gone.
    // documentsManager_ is a QPointer, so it is null if the manager went first.
    if (documentsManager_) documentsManager_->removeDelegate(documentsDelegateKey);
    // A change not on disk yet (waiting for its save, or whose save failed) is written now: the
    // view is going, the change is not. At the program's end the quit has done so already, waited
    // for it once and logged what is not on disk.
    stopSaveTimers();
    // Waits at most 5 s. A document that was taken off the list is not written, so that closing
    // the editor does not bring a removed one back to disk.
    if (!CorvaneDocument::writingStopped() && shownDocumentIsListed() && document_->hasUnsavedChanges() &&
        document_->documentUrl())
        saveUnsavedChanges({document_}, quitSaveLimit);
}

// A trim under way is kept as leaving the scissors keeps it: the new trim is stored, with the
// timed items on its clock. The save follows when the editor goes. The movie is not shown again:
// nothing is drawn for a program that is ending.
void MainViewController::endTrimBeforeQuit()
{
    if (appState_->state() != AppState::State::videoEditing || trimEndedForQuit_) return;
    // Set before the trim is stored, so that a second call, even one made from within the store,
    // does nothing.
    trimEndedForQuit_ = true;
    // An untouched trim is not stored, so quitting from the trim mode alone does not change the
    // document.
    if (trimDiffersFromDocument()) storeSettingsObjectInDocument();
}

void MainViewController::setUpViews()
{
    auto* building = new QLabel(tr("Building preview…"), this);
    building->setObjectName(QStringLiteral("buildingPreviewInfosView"));
    building->setAlignment(Qt::AlignCenter);
    building->hide();
    buildingPreviewInfosView = building;
    // The label appears when this timer ends, not when the work begins: work that finishes sooner
    // and stops the timer shows no label at all.
    buildingPreviewTimer_.setSingleShot(true);
    connect(&buildingPreviewTimer_, &QTimer::timeout, building, &QWidget::show);
    movieCopyInfosView = new QLabel(this);
    movieCopyInfosView->setObjectName(QStringLiteral("movieCopyInfosView"));
    movieCopyInfosView->setAlignment(Qt::AlignCenter);
    movieCopyInfosView->hide();

    imageView = new PreviewImageView;
    moviePlayerView = new WFAVPlayerView;
    // The view gets a plain pointer; moviePlayer_ stays the owner, so the view has to be told
    // whenever the player is replaced.
    moviePlayerView->setWfplayer(moviePlayer_.get());
    previewContainerView = new PreviewContainerView(this);
    previewContainerView->setObjectName(QStringLiteral("previewContainerView"));
    contentViews_ = new QStackedWidget(previewContainerView);
    // The pages stand in the order of ContentView: 0 for none, 1 for image, 2 for movie. A stacked
    // widget shows the first page added to it, so the editor starts out blank.
    contentViews_->addWidget(new QWidget); // no content
    contentViews_->addWidget(imageView);
    contentViews_->addWidget(moviePlayerView);

    // Over the content views lies the drop target and drag source, and in it the editing overlay,
    // whose presses on nothing go on to it; the size of the content in their lower left corner.
    dragDropView = new DragDropView(previewContainerView);
    dragDropView->setObjectName(QStringLiteral("dragDropView"));
    // The overlay is made as a child of dragDropView, which therefore has to exist by now.
    setUpOverlay();
    contentInfosView = new WFInfosView(previewContainerView);
    contentInfosView->setObjectName(QStringLiteral("contentInfosView"));
    previewContainerView->infosStackView = contentInfosView;
    // The content views, the drop target and the infos overlap, so no layout places them; their
    // geometry is set by hand whenever the container changes.
    previewContainerView->installEventFilter(new GeometryChangeFilter(this, [this] { layOutOverContentViews(); }));
    // The infos hang from the lower edge, so their place depends on their own height too. The
    // handler moves and resizes this same view; that settles, because Qt sends no event for a
    // geometry that stays the same.
    contentInfosView->installEventFilter(new GeometryChangeFilter(this, [this] { layOutOverContentViews(); }));
    movieControlsStackView = new QWidget(this);
    movieControlsStackView->setObjectName(QStringLiteral("movieControlsStackView"));
    auto* controls = new QHBoxLayout(movieControlsStackView);
    controls->setContentsMargins(0, 0, 0, 0);
    playButton = new WFMediaControlButton(movieControlsStackView);
    playButton->setObjectName(QStringLiteral("playButton"));
    connect(playButton, &QPushButton::clicked, this, [this] { togglePlayback(); });
    controls->addWidget(playButton);
    controls->addStretch();
    movieControlsStackView->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildingPreviewInfosView);
    layout->addWidget(movieCopyInfosView);
    layout->addWidget(previewContainerView, 1);
    layout->addWidget(movieControlsStackView);
}

void MainViewController::setUpOverlay()
{
    auto* overlay = new ParameterizableView(dragDropView);
    overlay->setObjectName(QStringLiteral("parametizableView"));
    previewContainerView->parametizableView = overlay;
    parametizableViewController_->setView(overlay);
    // Set again in setParametizableViewController(), as it belongs to the controller and goes with
    // it.
    parametizableViewController_->annotationsDelegate = this;
}

void MainViewController::layOutOverContentViews()
{
    const QRect area = previewContainerView->rect();
    contentViews_->setGeometry(area);
    dragDropView->setGeometry(area);
    dragDropView->raise();
    // The overlay is a child of dragDropView, so it takes that view's own rectangle, starting at
    // 0,0, and not the container's area.
    if (ParameterizableView* overlay = parametizableView()) overlay->setGeometry(dragDropView->rect());
    // The size has to be brought up to date before the move, which reckons with the height: in a
    // view 600 high, infos 20 high go to y = 600 - 20 - 8 = 572. They are raised last, to lie
    // above the drop target raised before.
    contentInfosView->adjustSize();
    const int margin = 8;
    contentInfosView->move(margin, contentViews_->height() - contentInfosView->height() - margin);
    contentInfosView->raise();
}

void MainViewController::setUp()
{
    // The same sequence as in setMoviePlayer(): the item is replaced before it is set up, and the
    // time observer is added to the player in use. A change here belongs there too.
    moviePlayer_->replaceCurrentItem();
    setUpPlayerItem();
    dragDropView->setDragDelegate(this);
    dragDropView->setDropDelegate(this);
    recordManager_->delegate = this;
    observeCommentRequests();
    observeAppState();
    observeParametizableView();
    addPlayerTimeObserver();
    observeContentRect();
    // Called directly at each change of the settings object. The QPointer turns a call that comes
    // after the editor has gone into nothing.
    settingsObject.settingsChangesActions = [self = QPointer(this)](SettingsObject&, bool settingsViewsChanged) {
        if (self) self->settingsObjectDidChange(settingsViewsChanged);
    };
    connect(&settingsObject, &SettingsObject::hasAnnotationsChanged, this, &MainViewController::hasAnnotationsDidChange);
    if (snapshotSettingsViewController) snapshotSettingsViewController->reloadPanes();
}

void MainViewController::observeCommentRequests()
{
    notificationsObserver_.observe(std::string(NotificationName::requireNewAudioCommentNotification),
                                   [this](const wren::Notification&) { recordAudioComment(); });
    notificationsObserver_.observe(std::string(NotificationName::requireNewVideoCommentNotification),
                                   [this](const wren::Notification&) { recordVideoComment(); });
}

void MainViewController::observeAppState()
{
    // May be called again after setAppState(). Without this removal the former state holder's
    // changes would still reach the editor.
    if (stateChangesNotificationObserver_) notificationsObserver_.remove(*stateChangesNotificationObserver_);
    auto& center = notificationsObserver_.center();
    // Registered for the holder appState_ points to now; pointing it elsewhere does not move the
    // registration, so observeAppState() has to follow setAppState().
    const wren::NotificationObserverToken token = center.observe(
        std::string(NotificationName::didChangeState), appState_, [this](const wren::Notification& notification) {
            if (!notification.userInfo) return;
            const auto oldState = AppState::stateFromUserInfo(*notification.userInfo, AppState::StateKey::oldState);
            const auto newState = AppState::stateFromUserInfo(*notification.userInfo, AppState::StateKey::newState);
            // A notification lacking either state is passed over, since entering or leaving a mode
            // is decided from the pair.
            if (oldState && newState) appStateDidChange(*oldState, *newState);
        });
    stateChangesNotificationObserver_ = token;
    // The token is kept twice: in the member to find this one registration again, and in the
    // observer, which remove() above is asked to clear it from.
    notificationsObserver_.append(token);
}

void MainViewController::observeParametizableView()
{
    notificationsObserver_.observe(std::string(NotificationName::didEnterParametizableView),
                                   [this](const wren::Notification& notification) {
                                       // Only the overlay of this editor is known by its address.
                                       ParameterizableView* view = parametizableView();
                                       // The overlay is looked up when the notification arrives,
                                       // so one that replaced the first is recognised too.
                                       if (view && notification.object == view) parametizableViewDidEnter(*view);
                                   });
    notificationsObserver_.observe(std::string(NotificationName::didExitParametizableView),
                                   [this](const wren::Notification&) { parametizableViewDidExit(); });
}

void MainViewController::setMoviePlayer(std::unique_ptr<WFAVPlayer> player)
{
    // Must not be null, and destroys the old player, to which the view and the timeline still
    // point. Both are given the new one below, the view before anything else happens.
    moviePlayer_ = std::move(player);
    moviePlayerView->setWfplayer(moviePlayer_.get());
    moviePlayer_->replaceCurrentItem();
    setUpPlayerItem();
    addPlayerTimeObserver();
    if (movieTracksViewController) movieTracksViewController->setPlayer(moviePlayer_.get());
    updateContentViews();
}

void MainViewController::setParametizableViewController(std::unique_ptr<ParameterizableViewController> controller)
{
    // The old controller is destroyed here while the timeline still points to it;
    // connectMovieTracksViewController() then hands over the new one. The new controller keeps the
    // view it came with.
    parametizableViewController_ = std::move(controller);
    parametizableViewController_->annotationsDelegate = this;
    connectMovieTracksViewController();
}

void MainViewController::setRecordManager(std::unique_ptr<RecordManagerInterface> manager)
{
    recordManager_ = std::move(manager);
    // A delegate belongs to its recorder, so the new one would report its takes to nobody without
    // this line.
    recordManager_->delegate = this;
}

void MainViewController::connectSnapshotSettingsViewController()
{
    // The panel is a neighbour the editor does not own: the QPointer is null before it is assigned
    // and after it is destroyed.
    if (!snapshotSettingsViewController) return;
    snapshotSettingsViewController->setButtonClickHandler([self = QPointer(this)] {
        if (self) self->saveSettingsAsPreset();
    });
    if (GradientEditorView* editor = snapshotSettingsViewController->gradientEditor()) {
        editor->setDebugDelegate(this);
        editor->setPresetProvider(this);
    }
    // The settings object goes in before the panes are reloaded, so that they are filled from it.
    snapshotSettingsViewController->setSettingsObject(&settingsObject);
    snapshotSettingsViewController->reloadPanes();
}

void MainViewController::connectMovieTracksViewController()
{
    if (!movieTracksViewController) return;
    movieTracksViewController->setParametizableViewController(parametizableViewController_.get());
    movieTracksViewController->setPlayer(moviePlayer_.get());
    // Track visibility is unbound while the settings object is set and passed on, and bound again
    // afterwards, so that the binding is made against the new object and is not made twice when
    // this runs again.
    movieTracksViewController->unbindTrackVisibility();
    movieTracksViewController->setSettingsObject(&settingsObject);
    movieTracksViewController->propagateSettingsObject();
    movieTracksViewController->bindTrackVisibility();
    movieTracksViewController->setDelegate(this);
}

QUndoStack* MainViewController::undoManager() const { return document_ ? &document_->undoManager() : nullptr; }

void MainViewController::setDocumentsViewController(DocumentsViewController* browser)
{
    // Passing null is allowed and makes the editor forget the browser.
    documentsViewController_ = browser;
    if (!browser) return;
    browser->setDelegate(this);
    // No document shown: nothing stays selected.
    browser->select(document_);
}

void MainViewController::keyPressEvent(QKeyEvent* event)
{
    // Keys that give no text, such as arrows, function keys and modifiers, go straight to the base
    // class. Escape and Delete are let through even if their event carries no text.
    if (event->text().isEmpty() && event->key() != Qt::Key_Escape && event->key() != Qt::Key_Delete)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape works in two steps: with segments selected, the first press drops the selection
        // and leaves the editing state alone; the next returns to edition.
        if (movieTracksViewController && movieTracksViewController->hasSelectedSegments())
            return movieTracksViewController->deselectAllSegments();
        appState_->setState(AppState::State::edition);
        // The base class ignores the key, so the parent widget still gets to see Escape after the
        // state has changed.
        return QWidget::keyPressEvent(event);
    case Qt::Key_Delete:
        // Selected segments go before a selected annotation: with both selected, one press removes
        // the segments and the annotation stays.
        if (movieTracksViewController && movieTracksViewController->hasSelectedSegments())
            return movieTracksViewController->removeSelectedSegments();
        if (parametizableViewController_->selectedAnnotation()) return deleteSelectedAnnotation();
        return QWidget::keyPressEvent(event);
    case Qt::Key_Space:
        // The base class is not called, so the key counts as handled and does not travel on to the
        // parent.
        return togglePlayback();
    default:
        return QWidget::keyPressEvent(event);
    }
}

} // namespace corvane
