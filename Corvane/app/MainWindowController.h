#pragma once

#include "Corvane/app/MainWindow.h"
#include "Corvane/services/AppState.h"
#include "Corvane/services/Preference.h"
#include "Corvane/services/WindowEventsDelegate.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QSplitter;
class QToolBar;
class QUndoStack;

namespace corvane {

class DocumentsViewController;
class MainViewController;
class MovieTracksViewController;
class RightSettingsViewController;
class SplitViewItem;

// Where the main window remembers which panes are open: the shared entries, unless given others.
struct PaneStateEntries {
    const Preference<bool>* documentsList = &Preferences::documentsListPaneIsOpen();
    const Preference<bool>* settings = &Preferences::settingsPaneIsOpen();
    const Preference<bool>* movieTracks = &Preferences::movieTracksPaneIsOpen();
};

// Owns the main window, which lives until the process ends (closing it only hides it). The window
// holds the documents browser, the main area (the editor over the movie timeline) and the settings
// sidebar side by side; the controller restores which panes are open, keeps the toggles and their
// menu titles, gives the window the current document's undo stack and hands the window's events
// to the editor.
class MainWindowController : public QObject, public WindowEventsDelegate {
    Q_OBJECT

public:
    explicit MainWindowController(QObject* parent = nullptr, PaneStateEntries paneStates = {});
    ~MainWindowController() override;

    MainWindow* window() const { return window_.get(); }
    void showWindow();

    QSplitter* mainSplitViewController() const { return mainSplitViewController_; }
    MainViewController* mainViewController() const { return mainViewController_; }
    RightSettingsViewController* rightSettingsViewController() const { return rightSettingsViewController_; }
    SplitViewItem* documentsSplitViewItem() const { return documentsSplitViewItem_; }
    SplitViewItem* mainSplitViewItem() const { return mainSplitViewItem_; }
    SplitViewItem* settingsSplitViewItem() const { return settingsSplitViewItem_; }
    SplitViewItem* movieTracksSplitViewItem() const { return movieTracksSplitViewItem_; }
    DocumentsViewController* documentsViewController() const { return documentsViewController_; }
    MovieTracksViewController* movieTracksViewController() const { return movieTracksViewController_; }
    AppState& appState() { return appState_; }

    // The current document's undo stack; none without a document.
    QUndoStack* undoManager() const;

    // Pane toggles; each stores whether its pane is open.
    void toggleDocumentsList();
    void toggleSettings();
    void toggleMovieTracks();

    // The View menu's toggles and the Edit menu's undo and redo.
    QMenu* viewMenu() const { return viewMenu_; }
    QAction* toggleDocumentsListAction() const { return toggleDocumentsListAction_; }
    QAction* toggleSettingsAction() const { return toggleSettingsAction_; }
    QAction* toggleMovieTracksAction() const { return toggleMovieTracksAction_; }
    QAction* undoAction() const { return undoAction_; }
    QAction* redoAction() const { return redoAction_; }
    // Sets the title and enabled state of one of the toggles; other actions are left as they are.
    void validateMenuItem(QAction* item) const;

    QToolBar* toolbar() const { return toolbar_; }

    void windowWillSendEvent(const WindowEvent& event) override;
    void windowDidSendEvent(const WindowEvent& event) override;

private:
    void windowDidLoad();
    void buildSplitViews();
    void buildMenus();
    void addEditorCommands(QMenu& edit);
    void setupToolbar();
    void installDocumentsViewController();
    void connectDocuments();
    void installMovieTracksViewController();
    void connectControllers();
    void restorePanesState();
    void setMovieTracksCollapsed(bool animated);
    void shareAppState();
    bool showsVideo() const;

    PaneStateEntries paneStates_;
    std::unique_ptr<MainWindow> window_;
    AppState appState_;
    QSplitter* outerSplitView_ = nullptr;
    QSplitter* mainSplitViewController_ = nullptr;
    QPointer<MainViewController> mainViewController_;
    RightSettingsViewController* rightSettingsViewController_ = nullptr;
    SplitViewItem* documentsSplitViewItem_ = nullptr;
    SplitViewItem* mainSplitViewItem_ = nullptr;
    SplitViewItem* settingsSplitViewItem_ = nullptr;
    SplitViewItem* movieTracksSplitViewItem_ = nullptr;
    DocumentsViewController* documentsViewController_ = nullptr;
    MovieTracksViewController* movieTracksViewController_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QAction* toggleDocumentsListAction_ = nullptr;
    QAction* toggleSettingsAction_ = nullptr;
    QAction* toggleMovieTracksAction_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    bool settingsClosedForNoDocument_ = false;
};

} // namespace corvane
