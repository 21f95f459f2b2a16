/*
 * Builds the main window's panes, menus and toolbar, connects the editor to the panes around it,
 * and decides which panes are open. Everything is made in the constructor through windowDidLoad(),
 * whose steps depend on the ones before them. Afterwards the panes change in two ways: the toggle
 * commands flip a pane and store the result, while a change of document opens or closes panes
 * without touching the stored states. Window events reach the editor through the two event methods
 * at the end, one before dispatch and one after it.
 */
#include "Corvane/app/MainWindowController.h"

#include "Corvane/app/ContainerViewController.h"
#include "Corvane/app/MainWindowToolbar.h"
#include "Corvane/app/SplitViewItem.h"
#include "Corvane/app/WFSplitView.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/DocumentsViewController.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/panels/RightSettingsViewController.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"
#include "Corvane/services/Preference.h"
#include "Corvane/timeline/MovieTracksViewController.h"

#include <QMenuBar>
#include <QToolBar>
#include <QUndoGroup>
#include <QUndoStack>

#include <utility>

namespace corvane {
namespace {

const QString applicationTitle = QStringLiteral("Corvane");
// Used for the split item, the list's fixed width and the pane's maximum width alike, so the three
// cannot drift apart.
constexpr int documentsWidth = 250;

} // namespace

// The window is fully built when this returns, though not shown. All three entries of paneStates
// are dereferenced on the way, so each must be set.
MainWindowController::MainWindowController(QObject* parent, PaneStateEntries paneStates)
    : QObject(parent), paneStates_(paneStates), window_(std::make_unique<MainWindow>())
{
    window_->setWindowTitle(applicationTitle);
    window_->resize(1280, 800);
    windowDidLoad();
}

MainWindowController::~MainWindowController()
{
    // The window outlives this object's other members: its last events must not reach them.
    window_->setWindowEventsDelegate(nullptr);
    // The editor goes with the window, after the state it shares: a trim under way ends now.
    if (mainViewController_) mainViewController_->endTrimBeforeQuit();
}

void MainWindowController::showWindow()
{
    // For a window already visible show() changes nothing; the next two calls are what bring it to
    // the front.
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void MainWindowController::windowDidLoad()
{
    window_->setWindowEventsDelegate(this);
    // This comes first because the menus take the undo group from the editor made here, and the
    // two install steps below fill containers made here. The controllers can be connected only
    // after both installs.
    buildSplitViews();
    buildMenus();
    setupToolbar();
    // The content starts below the toolbar already: there is no title bar to make room for.
    installDocumentsViewController();
    installMovieTracksViewController();
    connectControllers();
    // The stored states go on first and the document then overrules them: with no document yet,
    // the next call closes the timeline and the sidebar whatever was stored. In the other order, a
    // stored "open" would show them for no document.
    restorePanesState();
    setMovieTracksCollapsed(false);
    shareAppState();
    if (mainViewController_) mainViewController_->setFocus();
}

// The window's content: browser | (editor over timeline) | settings sidebar.
void MainWindowController::buildSplitViews()
{
    outerSplitView_ = new WFSplitView(Qt::Horizontal);
    window_->setCentralWidget(outerSplitView_);
    documentsSplitViewItem_ = new SplitViewItem(*outerSplitView_, new ContainerViewController, documentsWidth, this);
    auto* mainArea = new ContainerViewController;
    mainSplitViewItem_ = new SplitViewItem(*outerSplitView_, mainArea, 780, this);
    rightSettingsViewController_ = new RightSettingsViewController;
    settingsSplitViewItem_ =
        new SplitViewItem(*outerSplitView_, rightSettingsViewController_, RightSettingsViewController::sidebarWidth, this);
    // Index 1 is the main area, by the order in which the items above are made. It takes the extra
    // width when the window grows, and dragging a divider cannot fold it away. A pane added before
    // it would shift the index.
    outerSplitView_->setStretchFactor(1, 1);
    outerSplitView_->setCollapsible(1, false);
    documentsSplitViewItem_->viewController()->setAccessibleName(tr("Documents List"));
    rightSettingsViewController_->setAccessibleName(tr("Settings"));

    mainSplitViewController_ = new WFSplitView(Qt::Vertical);
    mainArea->setContentView(mainSplitViewController_);
    mainViewController_ = new MainViewController;
    mainSplitViewController_->addWidget(mainViewController_);
    movieTracksSplitViewItem_ = new SplitViewItem(*mainSplitViewController_, new ContainerViewController, 220, this);
    movieTracksSplitViewItem_->viewController()->setAccessibleName(tr("Movie Tracks"));
    // Index 0 is the editor, added before the timeline's item: it takes the extra height and
    // cannot be folded away.
    mainSplitViewController_->setStretchFactor(0, 1);
    mainSplitViewController_->setCollapsible(0, false);
}

void MainWindowController::buildMenus()
{
    QMenu* edit = window_->menuBar()->addMenu(tr("Edit"));
    // The editor's group follows the shown document's history, and with it the titles and states.
    QUndoGroup& undoGroup = mainViewController_->undoGroup();
    undoAction_ = undoGroup.createUndoAction(this, tr("Undo"));
    undoAction_->setShortcut(QKeySequence::Undo);
    edit->addAction(undoAction_);
    redoAction_ = undoGroup.createRedoAction(this, tr("Redo"));
    redoAction_->setShortcut(QKeySequence::Redo);
    edit->addAction(redoAction_);
    addEditorCommands(*edit);

    viewMenu_ = window_->menuBar()->addMenu(tr("View"));
    toggleDocumentsListAction_ = viewMenu_->addAction(tr("Show Documents List"), this, &MainWindowController::toggleDocumentsList);
    toggleSettingsAction_ = viewMenu_->addAction(tr("Show Settings"), this, &MainWindowController::toggleSettings);
    toggleMovieTracksAction_ = viewMenu_->addAction(tr("Show MovieTracks"), this, &MainWindowController::toggleMovieTracks);
    // The titles given above are only starting values. Titles and enabled states are worked out
    // from the panes each time the menu opens, so the toggles need not update them.
    connect(viewMenu_, &QMenu::aboutToShow, this, [this] {
        for (QAction* item : viewMenu_->actions()) validateMenuItem(item);
    });
    // Held by the window as well as the menu, the actions answer their shortcuts wherever the
    // focus is in the window. addEditorCommands() does the same for its own items.
    window_->addActions({undoAction_, redoAction_});
}

// The editor's commands: on the shown document, its content and its look.
void MainWindowController::addEditorCommands(QMenu& edit)
{
    MainViewController* editor = mainViewController_;
    // The editor is the receiver, so the connections end with it. An empty shortcut leaves the
    // command reachable from the menu only.
    const auto add = [&](const QString& title, QKeySequence shortcut, void (MainViewController::*command)()) {
        QAction* item = edit.addAction(title, editor, command);
        item->setShortcut(shortcut);
        window_->addAction(item);
    };
    edit.addSeparator();
    add(tr("Cut"), QKeySequence::Cut, &MainViewController::cut);
    add(tr("Copy"), QKeySequence::Copy, &MainViewController::copy);
    add(tr("Paste"), QKeySequence::Paste, &MainViewController::fromPasteboard);
    add(tr("Delete Document"), {}, &MainViewController::deleteDocument);
    edit.addSeparator();
    add(tr("New Document"), QKeySequence::New, &MainViewController::createNewDocumentAction);
    add(tr("Snapshot of a Part of the Screen"), {}, &MainViewController::selectPartOnScreenAction);
    add(tr("Play or Pause"), {}, &MainViewController::togglePlayback);
    add(tr("Refresh Preview"), {}, &MainViewController::generate);
    edit.addSeparator();
    add(tr("Save Settings as Preset…"), {}, &MainViewController::saveSettingsAsPreset);
    add(tr("Copy Attributes as JSON"), {}, &MainViewController::exportAttributes);
}

void MainWindowController::setupToolbar()
{
    // The toolbar gets this controller while it is half built: split views and menus exist, but
    // the documents list and the timeline are installed later, so building the toolbar must not
    // rely on them.
    toolbar_ = makeMainWindowToolbar(*this);
    window_->addToolBar(Qt::TopToolBarArea, toolbar_);
}

void MainWindowController::installDocumentsViewController()
{
    // The cast is unchecked: it holds because buildSplitViews() puts a ContainerViewController
    // into this item, and a change of class there would not be caught here.
    auto* pane = static_cast<ContainerViewController*>(documentsSplitViewItem_->viewController());
    documentsViewController_ = new DocumentsViewController;
    documentsViewController_->setFixedWidth(documentsWidth);
    pane->setContentView(documentsViewController_);
    // The pane is the list's width: its divider cannot open a gap beside the list.
    pane->setMaximumWidth(documentsWidth);
}

void MainWindowController::installMovieTracksViewController()
{
    // Unchecked as for the documents pane, and it rests on buildSplitViews() in the same way.
    auto* pane = static_cast<ContainerViewController*>(movieTracksSplitViewItem_->viewController());
    movieTracksViewController_ = new MovieTracksViewController;
    pane->setContentView(movieTracksViewController_);
}

void MainWindowController::connectControllers()
{
    if (!mainViewController_) return;
    // Held weakly, so that a call arriving after this controller is gone does nothing.
    mainViewController_->onDidSetDocument = [self = QPointer(this)] {
        if (self) self->setMovieTracksCollapsed(true);
    };
    // Each pointer is set before its connect call, which takes no argument and so depends on the
    // pointer being in place.
    mainViewController_->snapshotSettingsViewController =
        rightSettingsViewController_ ? rightSettingsViewController_->snapshotSettingsViewController() : nullptr;
    mainViewController_->connectSnapshotSettingsViewController();
    mainViewController_->movieTracksViewController = movieTracksViewController_;
    mainViewController_->connectMovieTracksViewController();
    connectDocuments();
}

// The browser and the editor share the documents manager's list: a click in the browser shows
// that document, and the browser marks the document the editor shows.
void MainWindowController::connectDocuments()
{
    if (!documentsViewController_) return;
    mainViewController_->setDocumentsViewController(documentsViewController_);
    mainViewController_->useDocumentsManager(DocumentsManager::shared());
}

void MainWindowController::restorePanesState()
{
    // The stored values mean "open" while the panes are told "collapsed", hence the negation: a
    // stored true gives setCollapsed(false).
    documentsSplitViewItem_->setCollapsed(!paneStates_.documentsList->value());
    settingsSplitViewItem_->setCollapsed(!paneStates_.settings->value());
    movieTracksSplitViewItem_->setCollapsed(!paneStates_.movieTracks->value());
}

// The timeline follows the document: open for a video, closed otherwise. The stored state is
// left alone.
void MainWindowController::setMovieTracksCollapsed(bool animated)
{
    if (!mainViewController_ || !mainViewController_->document()) {
        movieTracksSplitViewItem_->setCollapsed(true);
        settingsSplitViewItem_->setCollapsed(true);
        // Remembers that the sidebar was closed here and not by the user. With a stored true, the
        // first document finds the flag set, clears it and opens the sidebar; the next document
        // finds it clear and leaves the sidebar as it is.
        settingsClosedForNoDocument_ = true;
        return;
    }
    const int duration = animated ? SplitViewItem::defaultDuration : 0;
    // Only the kind of document counts: a video opens the timeline even if the user had closed it
    // for the one before.
    movieTracksSplitViewItem_->setCollapsed(!showsVideo(), duration);
    // The sidebar was closed only for want of a document: it opens again as the user left it.
    if (std::exchange(settingsClosedForNoDocument_, false))
        settingsSplitViewItem_->setCollapsed(!paneStates_.settings->value(), duration);
}

void MainWindowController::shareAppState()
{
    if (mainViewController_) {
        // The editor has to hold the state before it is told to observe it.
        mainViewController_->setAppState(appState_);
        mainViewController_->observeAppState();
    }
    if (movieTracksViewController_) movieTracksViewController_->setAppState(&appState_);
}

bool MainWindowController::showsVideo() const
{
    // Without an editor or a document the answer is false, so callers need no check of their own.
    return mainViewController_ && mainViewController_->document() &&
           mainViewController_->document()->contentData().contentType == ContentType::video;
}

QUndoStack* MainWindowController::undoManager() const
{
    // Null without an editor, so callers must check.
    return mainViewController_ ? mainViewController_->undoManager() : nullptr;
}

void MainWindowController::toggleDocumentsList()
{
    documentsSplitViewItem_->setCollapsed(!documentsSplitViewItem_->isCollapsed(), SplitViewItem::defaultDuration);
    // Read back right after the animated change, so isCollapsed() has to give the new state at
    // once, not when the animation ends. A collapsed list becomes open and true is stored.
    paneStates_.documentsList->setValue(!documentsSplitViewItem_->isCollapsed());
}

void MainWindowController::toggleSettings()
{
    // This works without a document too: the sidebar opens, true is stored, and the next document
    // applies that stored value.
    settingsSplitViewItem_->setCollapsed(!settingsSplitViewItem_->isCollapsed(), SplitViewItem::defaultDuration);
    paneStates_.settings->setValue(!settingsSplitViewItem_->isCollapsed());
}

// Opens only a collapsed timeline of a video document; closes it in every other case.
void MainWindowController::toggleMovieTracks()
{
    // Taken before the pane changes, as it depends on the old state. Collapsed with a video gives
    // true and opens; already open gives false and closes; collapsed without a video gives false,
    // stays closed and is stored as closed.
    const bool open = movieTracksSplitViewItem_->isCollapsed() && showsVideo();
    movieTracksSplitViewItem_->setCollapsed(!open, SplitViewItem::defaultDuration);
    paneStates_.movieTracks->setValue(!movieTracksSplitViewItem_->isCollapsed());
}

void MainWindowController::validateMenuItem(QAction* item) const
{
    // Items are told apart by pointer, and one that matches none of the three keeps its text and
    // state. Each title names what a click would do next.
    if (item == toggleDocumentsListAction_) {
        item->setText(documentsSplitViewItem_->isCollapsed() ? tr("Show Documents List") : tr("Hide Documents List"));
        item->setEnabled(true);
    } else if (item == toggleSettingsAction_) {
        item->setText(settingsSplitViewItem_->isCollapsed() ? tr("Show Settings") : tr("Hide Settings"));
        item->setEnabled(true);
    } else if (item == toggleMovieTracksAction_) {
        item->setText(movieTracksSplitViewItem_->isCollapsed() ? tr("Show MovieTracks") : tr("Hide Movie Tracks"));
        // toggleMovieTracks() would not open the timeline for anything but a video, so the item is
        // disabled then.
        item->setEnabled(showsVideo());
    }
}

void MainWindowController::windowWillSendEvent(const WindowEvent& event)
{
    // Runs before the event reaches its widget, so the editor can end an open undo group before
    // the event changes anything.
    if (mainViewController_) mainViewController_->closeSettingsUndoGroup(event);
}

void MainWindowController::windowDidSendEvent(const WindowEvent& event)
{
    // The editor keeps the event being dispatched as the current one until here.
    if (mainViewController_) mainViewController_->windowDidSendEvent(event);
}

} // namespace corvane
