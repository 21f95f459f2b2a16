/*
 * Drives a MainWindowController and its widgets from the outside and checks panes, menus, undo,
 * keyboard focus, event dispatch and the preview's hit testing. The pane tests write the stored
 * states with storePanes, then construct the controller, whose load reads them, and compare
 * openPanes with storedPanes after each action. Those states are reached through the static
 * Preferences entries, so what one test stores is what a later controller loads, unless that test
 * stores its own first. The event tests build mouse events by hand and pass them through
 * sendThroughHook, which wraps Qt's own dispatch in the window's sendEvent so that a delegate is
 * told before and after. The preview tests need no controller and lay out a bare
 * PreviewContainerView with fixed geometry.
 */
#include "Corvane/app/MainWindow.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/app/SplitViewItem.h"
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/DocumentsViewController.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/main-view/PreviewContainerView.h"
#include "Corvane/panels/RightSettingsViewController.h"
#include "Corvane/panels/SnapshotSettingsViewController.h"
#include "Corvane/services/AppState.h"
#include "Corvane/services/Preference.h"
#include "Corvane/timeline/MovieHeaderTrackContainerView.h"
#include "Corvane/timeline/MovieTracksViewController.h"
#include "Corvane/timeline/TimelineHeaderView.h"
#include "Corvane/timeline/TrackHeaderButton.h"
#include "platform/system/DefaultsStore.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

// True means open, both for a pane on screen and for its stored state, so the two can be compared
// as whole values.
struct Panes {
    bool documents;
    bool settings;
    bool movieTracks;
    bool operator==(const Panes&) const = default;
};

// gtest finds this by argument-dependent lookup when an EXPECT_EQ fails, so it has to stay in the
// namespace of Panes. The flags print as 0 and 1.
std::ostream& operator<<(std::ostream& out, const Panes& panes)
{
    return out << "{documents " << panes.documents << ", settings " << panes.settings << ", tracks " << panes.movieTracks
               << "}";
}

// Reads the split view items themselves, not the preferences. The items report collapsed, hence
// the negations: a collapsed settings pane gives settings false.
Panes openPanes(const MainWindowController& controller)
{
    return {!controller.documentsSplitViewItem()->isCollapsed(), !controller.settingsSplitViewItem()->isCollapsed(),
            !controller.movieTracksSplitViewItem()->isCollapsed()};
}

// Reads what the next controller would load. Comparing it with openPanes tells a pane that merely
// opened from one whose state was also written.
Panes storedPanes()
{
    return {Preferences::documentsListPaneIsOpen().value(), Preferences::settingsPaneIsOpen().value(),
            Preferences::movieTracksPaneIsOpen().value()};
}

// Call this before constructing the controller whose start it should decide: the load reads the
// entries. The values outlast the test body, which is why some tests write false again at their
// end.
void storePanes(const Panes& panes)
{
    Preferences::documentsListPaneIsOpen().setValue(panes.documents);
    Preferences::settingsPaneIsOpen().setValue(panes.settings);
    Preferences::movieTracksPaneIsOpen().setValue(panes.movieTracks);
}

void showDocument(MainWindowController& controller, ContentType type)
{
    controller.mainViewController()->showDocument(testing::makeDocument(type), false);
}

// Title and enabled flag are compared together, so a right title on an entry that is wrongly
// greyed out still fails.
struct MenuState {
    QString title;
    bool enabled;
    bool operator==(const MenuState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MenuState& state)
{
    return out << '"' << state.title.toStdString() << "\" " << (state.enabled ? "enabled" : "disabled");
}

// As the user sees it: the View menu sets its titles when it opens.
MenuState menuState(const MainWindowController& controller, QAction* item)
{
    // Emitting the signal by hand runs the code that refreshes the titles without popping up a
    // menu. Without it, text() would still hold the title from the previous opening.
    emit controller.viewMenu()->aboutToShow();
    return {item->text(), item->isEnabled()};
}

// One row of the table: what is stored before the load, what is shown afterwards and which panes
// must then be open. An empty document skips the showing step altogether, which is a different
// case from showing a document of type none.
struct PaneCase {
    const char* name;
    Panes stored;
    std::optional<ContentType> document; // shown after the window loaded
    Panes afterDocument;
};

// Empty because the fixture only carries the parameter; each case builds its own controller in the
// test body.
class MainWindowPanesTest : public ::testing::TestWithParam<PaneCase> {};

// The documents pane keeps its stored state; without a document at load the timeline and the
// settings are closed whatever was stored; the shown document then opens the timeline for a video
// and the settings as they were stored.
TEST_P(MainWindowPanesTest, PanesFollowTheStoredStatesAndTheDocument)
{
    const PaneCase& c = GetParam();
    // Has to come before the controller, which takes the stored states while it is constructed.
    storePanes(c.stored);
    MainWindowController controller;
    // For allOpenText the stored states are {1, 1, 1}, yet only the documents pane is open here,
    // {1, 0, 0}. Showing the text then gives {1, 1, 0}, while the stored states stay {1, 1, 1}.
    EXPECT_EQ(openPanes(controller), (Panes{c.stored.documents, false, false})) << "after load";
    if (c.document) showDocument(controller, *c.document);
    EXPECT_EQ(openPanes(controller), c.afterDocument) << "after the document";
    // Opening or closing the timeline to suit a document must not be taken for a choice of the
    // user; otherwise looking at a text would overwrite a stored open timeline.
    EXPECT_EQ(storedPanes(), c.stored) << "the document changes no stored state";
}

// In firstLaunchVideo the timeline opens although false is stored for it, so the document's type
// decides and not the stored value. The last argument turns each name into part of the test's
// name, so names have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    States, MainWindowPanesTest,
    ::testing::Values(PaneCase{"firstLaunchVideo", {false, false, false}, ContentType::video, {false, false, true}},
                      PaneCase{"allOpenVideo", {true, true, true}, ContentType::video, {true, true, true}},
                      PaneCase{"allOpenText", {true, true, true}, ContentType::text, {true, true, false}},
                      PaneCase{"allOpenImage", {true, true, true}, ContentType::image, {true, true, false}},
                      PaneCase{"settingsOnlyText", {false, true, false}, ContentType::text, {false, true, false}},
                      PaneCase{"tracksStoredNoDocument", {false, true, true}, std::nullopt, {false, false, false}},
                      PaneCase{"documentsOnlyNone", {true, false, false}, ContentType::none, {true, false, false}}),
    [](const ::testing::TestParamInfo<PaneCase>& paneCase) { return std::string(paneCase.param.name); });

// One table of toggles: the content shown, the toggle, then the panes, the stored states and the
// View menu as a user sees it.
struct ToggleStep {
    // Labels the failures of this step through SCOPED_TRACE.
    const char* what;
    // A pointer to a member function, so that one loop can run any of the controller's toggles.
    void (MainWindowController::*toggle)();
    // The state after this toggle with the earlier steps still in effect, not the change that this
    // step makes.
    Panes panes;
    Panes stored;
    MenuState documentsItem;
    MenuState settingsItem;
    MenuState tracksItem;
};

// Runs all steps on one controller without resetting between them, so the order of the rows
// matters and inserting one changes what the later rows must expect. Each step checks three things
// that could drift apart: the panes, the preferences and the menu.
void runToggles(ContentType type, const std::vector<ToggleStep>& steps)
{
    // Start from everything closed, so that the first row's expectations do not depend on an
    // earlier test.
    storePanes({false, false, false});
    MainWindowController controller;
    showDocument(controller, type);
    for (const ToggleStep& step : steps) {
        SCOPED_TRACE(step.what);
        (controller.*step.toggle)();
        EXPECT_EQ(openPanes(controller), step.panes);
        EXPECT_EQ(storedPanes(), step.stored);
        // Each menuState call opens the View menu anew, so the three entries are read after this
        // step's toggle and not from an earlier refresh.
        EXPECT_EQ(menuState(controller, controller.toggleDocumentsListAction()), step.documentsItem);
        EXPECT_EQ(menuState(controller, controller.toggleSettingsAction()), step.settingsItem);
        EXPECT_EQ(menuState(controller, controller.toggleMovieTracksAction()), step.tracksItem);
    }
}

// The title names what a click would do next, so an open pane goes with "Hide" and a closed one
// with "Show".
const MenuState showDocuments{"Show Documents List", true};
const MenuState hideDocuments{"Hide Documents List", true};
const MenuState showSettings{"Show Settings", true};
const MenuState hideSettings{"Hide Settings", true};

// The timeline is open before the first toggle because the document is a video. Its stored state
// is still false then, so the first three rows expect the two to differ or agree by what the user
// has toggled and not by what the document opened.
TEST(MainWindowToggleTest, VideoDocument)
{
    using C = MainWindowController;
    const MenuState hideTracks{"Hide Movie Tracks", true};
    const MenuState showTracks{"Show MovieTracks", true};
    // Follow the timeline: open but stored false in the first two rows, closed and false after its
    // first toggle, open and true after the second. Only that fourth row writes true for it. The
    // last two rows close the other panes and must leave it alone.
    runToggles(ContentType::video,
               {{"documents open", &C::toggleDocumentsList, {true, false, true}, {true, false, false}, hideDocuments, showSettings, hideTracks},
                {"settings open", &C::toggleSettings, {true, true, true}, {true, true, false}, hideDocuments, hideSettings, hideTracks},
                {"tracks closed", &C::toggleMovieTracks, {true, true, false}, {true, true, false}, hideDocuments, hideSettings, showTracks},
                {"tracks open", &C::toggleMovieTracks, {true, true, true}, {true, true, true}, hideDocuments, hideSettings, hideTracks},
                {"documents closed", &C::toggleDocumentsList, {false, true, true}, {false, true, true}, showDocuments, hideSettings, hideTracks},
                {"settings closed", &C::toggleSettings, {false, false, true}, {false, false, true}, showDocuments, showSettings, hideTracks}});
}

// With a text the timeline's toggle does nothing: the pane stays closed, nothing is stored and the
// entry is disabled. The second row shows that the refused toggle does not get in the way of the
// settings pane.
TEST(MainWindowToggleTest, TextDocumentKeepsTheTimelineClosed)
{
    using C = MainWindowController;
    const MenuState showTracksDisabled{"Show MovieTracks", false};
    runToggles(ContentType::text,
               {{"tracks stay closed", &C::toggleMovieTracks, {false, false, false}, {false, false, false}, showDocuments, showSettings, showTracksDisabled},
                {"settings open", &C::toggleSettings, {false, true, false}, {false, true, false}, showDocuments, hideSettings, showTracksDisabled}});
}

// A pane whose entry is read-only still opens; its entry keeps what it held and the refused write
// is logged. The other panes store as usual.
TEST(MainWindowToggleTest, AReadOnlyPaneEntryLogsAndStoresNothing)
{
    storePanes({false, false, false});
    // The last argument marks the entry as read-only. It has the same key as the regular one, so
    // storedPanes still shows whether a write got through.
    const Preference<bool> readOnly{"DocumentsListPaneIsOpen", false, true};
    // The entries hold a plain pointer to readOnly. It is declared before the controller and
    // therefore destroyed after it, an order that must be kept.
    PaneStateEntries entries;
    // Only this pane is redirected; the settings pane keeps its default entry, which is why its
    // toggle below is still stored.
    entries.documentsList = &readOnly;
    MainWindowController controller(nullptr, entries);
    showDocument(controller, ContentType::text);
    // Installed after the setup, so that the messages examined come from the two toggles.
    const testing::CapturedLog log(wren::LogLevel::info);

    controller.toggleDocumentsList();
    controller.toggleSettings();
    EXPECT_EQ(openPanes(controller), (Panes{true, true, false}));
    // The documents pane is open on screen, yet its stored state is still false. The settings pane
    // is open and stored true.
    EXPECT_EQ(storedPanes(), (Panes{false, true, false}));
    const std::vector<std::string> infos = log.infos();
    // Counts the one message and does not compare the whole list, so other info lines may come and
    // go. Exactly one is expected because the documents toggle tries a single write.
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "DocumentsListPaneIsOpen is marked readOnly"), 1);
    // The settings toggle stored true; put it back for the controllers of later tests.
    storePanes({false, false, false});
}

// Dragging the divider of the documents list by hand, as a user does.
void dragHandle(QSplitterHandle& handle, int dx)
{
    // Goes through QRectF because the centre of an integer rectangle would be rounded, and a
    // divider is only a few pixels wide.
    const QPointF start = QRectF(handle.rect()).center();
    // The positions are in the handle's own coordinates and are mapped to the screen at each call,
    // so the mapping uses the place the handle has by then. The buttons argument is what is held
    // down after the event, hence none for the release.
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, handle.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&handle, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Two moves, as a drag comes in pieces: for 150 the pointer goes to 75 and then to 150, for
    // -20 to -10 and then to -20.
    send(QEvent::MouseMove, start + QPointF(dx / 2.0, 0), Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(dx, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(dx, 0), Qt::NoButton);
}

// The documents pane is as wide as its list: its divider, dragged either way, never opens a gap
// beside the list.
TEST(MainWindowDividerTest, TheDocumentsDividerNeverOpensAGapBesideTheList)
{
    storePanes({true, false, false});
    MainWindowController controller;
    // Wide enough that the splitter has room to give, so a pane that stays at its width does so by
    // its own limits and not for lack of space.
    controller.window()->resize(1280, 800);
    controller.showWindow();
    QWidget* pane = controller.documentsSplitViewItem()->viewController();
    QWidget* list = controller.documentsViewController();
    // Widths mean nothing until the window has been shown and laid out.
    ASSERT_TRUE(testing::waitFor([&] { return pane->isVisible() && pane->width() > 0; }));
    auto* splitter = qobject_cast<QSplitter*>(pane->parentWidget());
    ASSERT_NE(splitter, nullptr);
    // QSplitter's handle(i) lies before the widget at index i, and handle(0) is never visible. The
    // divider after the pane is therefore the one of the next index.
    QSplitterHandle* handle = splitter->handle(splitter->indexOf(pane) + 1);
    ASSERT_NE(handle, nullptr);

    // Both directions on the same window: to the right would open the gap, to the left would
    // squeeze the list.
    for (const int dx : {150, -20}) {
        SCOPED_TRACE(dx);
        dragHandle(*handle, dx);
        // Lets the layout requests posted by the drag run before anything is measured.
        QCoreApplication::processEvents();
        EXPECT_EQ(list->width(), 250);
        // Checked besides the fixed 250, since the gap would show as a pane wider than its list.
        EXPECT_EQ(pane->width(), list->width());
    }
    storePanes({false, false, false});
}

TEST(MainWindowToggleTest, AnimatedToggleEndsWithThePaneHiddenOrShown)
{
    storePanes({false, false, false});
    MainWindowController controller;
    // Unlike the table of toggles above, this test shows the window, since visibility and width
    // can only be checked on screen.
    controller.showWindow();
    showDocument(controller, ContentType::image);
    QWidget* settings = controller.settingsSplitViewItem()->viewController();
    EXPECT_FALSE(settings->isVisible());

    controller.toggleSettings();
    // Checked right after the call, before the event loop has run, so the animation must begin
    // within toggleSettings itself.
    EXPECT_TRUE(controller.settingsSplitViewItem()->isAnimating());
    EXPECT_TRUE(Preferences::settingsPaneIsOpen().value()) << "written when asked, not when the animation ends";
    // Visibility and width are final only when the animation has ended; reading them earlier would
    // depend on timing.
    ASSERT_TRUE(testing::waitFor([&] { return !controller.settingsSplitViewItem()->isAnimating(); }));
    EXPECT_TRUE(settings->isVisible());
    // A pane that is visible but left a few pixels wide by an unfinished animation would pass
    // isVisible alone.
    EXPECT_GT(settings->width(), 100);

    controller.toggleSettings();
    ASSERT_TRUE(testing::waitFor([&] { return !controller.settingsSplitViewItem()->isAnimating(); }));
    EXPECT_FALSE(settings->isVisible());
    controller.window()->hide();
}

// These are comparisons of identity, not of equal values. The settings panel and the timeline have
// to work on the editor's own settings object, and all share the controller's one AppState; with
// copies, a change in one place would not reach the others.
TEST(MainWindowTest, TheControllerWiresTheEditorTheBrowserAndTheTimeline)
{
    MainWindowController controller;
    MainViewController& editor = *controller.mainViewController();
    EXPECT_EQ(editor.documentsViewController(), controller.documentsViewController());
    EXPECT_EQ(editor.snapshotSettingsViewController, controller.rightSettingsViewController()->snapshotSettingsViewController());
    EXPECT_EQ(editor.snapshotSettingsViewController->settingsObject(), &editor.settingsObject);
    EXPECT_EQ(editor.movieTracksViewController, controller.movieTracksViewController());
    EXPECT_EQ(editor.movieTracksViewController->settingsObject(), &editor.settingsObject);
    EXPECT_EQ(editor.movieTracksViewController->delegate(), &editor);
    EXPECT_EQ(&editor.appState(), &controller.appState());
    EXPECT_EQ(controller.movieTracksViewController()->appState(), &controller.appState());
    // The scissors follow the shared state from the start.
    const TrackHeaderButton* scissors =
        controller.movieTracksViewController()->movieHeaderTrackContainerView()->headerTimelineView()->editButton();
    // The button is checked directly after setState, so it must follow within the call and not
    // through the event loop.
    controller.appState().setState(AppState::State::videoEditing);
    EXPECT_TRUE(scissors->isChecked());
    controller.appState().setState(AppState::State::edition);
    EXPECT_FALSE(scissors->isChecked());
    EXPECT_EQ(controller.documentsViewController()->width(), 250);
    EXPECT_EQ(controller.window()->windowEventsDelegate(), &controller);
    controller.showWindow();
    // For a top-level widget Qt's focusWidget() is the child that gets the focus once the window
    // is activated, so the check also holds where no window manager activates it.
    EXPECT_EQ(controller.window()->focusWidget(), &editor) << "the editor takes the keys first";
    controller.window()->hide();
}

// The smallest undo step whose effect can be counted. QUndoStack::push calls redo() at once, so
// pushing already adds one. The command keeps a reference, so the integer has to live as long as
// undo or redo can be called.
class Increment : public QUndoCommand {
public:
    explicit Increment(int& value) : value_(value) {}
    void redo() override { ++value_; }
    void undo() override { --value_; }

private:
    int& value_;
};

// The window comes up first; its first document follows once it is painted, so that starting is
// not held up by loading a look and rendering it.
TEST(MainWindowTest, TheShownWindowTakesItsFirstDocumentOncePainted)
{
    // An empty list, whatever earlier tests of this process left in the shared one.
    const auto left = DocumentsManager::shared().documents();
    // left is a list of its own, since plain auto drops any reference, so removing documents does
    // not disturb the loop.
    for (const auto& document : left) DocumentsManager::shared().remove(document);
    MainWindowController controller;
    // Nothing is loaded by constructing the controller; the document arrives through the event
    // loop after showWindow, hence the wait below.
    EXPECT_EQ(controller.mainViewController()->document(), nullptr);
    controller.showWindow();
    ASSERT_TRUE(testing::waitFor([&] { return controller.mainViewController()->document() != nullptr; }));
    const auto& listed = DocumentsManager::shared().documents();
    // An ASSERT, because front() of an empty list below would be undefined.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(controller.mainViewController()->document(), listed.front()) << "a new document in an empty folder";
    // The editor, the browser's selection and the undo stack have to agree on the same document.
    EXPECT_EQ(controller.documentsViewController()->selectedDocument(), listed.front());
    EXPECT_EQ(controller.undoManager(), &listed.front()->undoManager());
    controller.window()->close();
}

// Two documents get one step each, so value is 2 before any undo. Undo takes back only the text's
// step, giving 1, and a second undo finds the text's stack empty and leaves 1. Redo brings back 2.
TEST(MainWindowTest, UndoActsOnTheCurrentDocument)
{
    MainWindowController controller;
    EXPECT_EQ(controller.undoManager(), nullptr) << "no document, no undo stack";
    controller.undoAction()->trigger(); // harmless

    int value = 0;
    // Kept in a variable so that its stack can still be examined after another document has taken
    // its place.
    const auto first = testing::makeDocument(ContentType::image);
    controller.mainViewController()->showDocument(first, false);
    ASSERT_EQ(controller.undoManager(), &first->undoManager());
    // The stack takes ownership of the command, so it is not deleted here.
    first->undoManager().push(new Increment(value));
    showDocument(controller, ContentType::text);
    controller.mainViewController()->undoManager()->push(new Increment(value));
    EXPECT_EQ(value, 2);

    controller.undoAction()->trigger();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(first->undoManager().index(), 1) << "the earlier document's step stays";
    controller.undoAction()->trigger();
    EXPECT_EQ(value, 1) << "nothing more to undo in the current document";
    controller.redoAction()->trigger();
    EXPECT_EQ(value, 2);
}

// Looks through the items directly in the menu titled "Edit", not in submenus, and returns the
// first with exactly this title. Gives null if there is none, so check the result before using it.
QAction* editMenuItem(MainWindowController& controller, const QString& title)
{
    for (QAction* menu : controller.window()->menuBar()->actions()) {
        if (menu->text() != QStringLiteral("Edit") || !menu->menu()) continue;
        for (QAction* item : menu->menu()->actions())
            if (item->text() == title) return item;
    }
    return nullptr;
}

// The Edit menu reaches the editor's commands, with the usual keys for the usual ones.
TEST(MainWindowTest, TheEditMenuHoldsTheEditorsCommands)
{
    MainWindowController controller;
    MainViewController& editor = *controller.mainViewController();
    editor.showDocument(testing::makeDocument(ContentType::text), false);
    // An empty key sequence means that the entry must have no shortcut. The standard keys are
    // taken from Qt and not spelled out because they differ between platforms.
    const std::vector<std::pair<QString, QKeySequence>> entries = {
        {"Cut", QKeySequence::Cut},       {"Copy", QKeySequence::Copy},
        {"Paste", QKeySequence::Paste},   {"Delete Document", {}},
        {"New Document", QKeySequence::New}, {"Snapshot of a Part of the Screen", {}},
        {"Play or Pause", {}},            {"Refresh Preview", {}},
        {"Save Settings as Preset…", {}}, {"Copy Attributes as JSON", {}},
    };
    for (const auto& [title, keys] : entries) {
        SCOPED_TRACE(title.toStdString());
        QAction* item = editMenuItem(controller, title);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->shortcut(), keys);
    }
    const auto before = editor.document();
    editMenuItem(controller, "New Document")->trigger();
    EXPECT_NE(editor.document(), before);
    // std::get throws if the content is not text, so this also checks the new document's kind.
    EXPECT_EQ(std::get<QString>(editor.document()->resolvedContent()), defaultCodeSample);
}

// Records the hook's calls and, between them, what the receiver saw.
class RecordingDelegate : public QObject, public WindowEventsDelegate {
public:
    void windowWillSendEvent(const WindowEvent& event) override { record("will", event); }
    void windowDidSendEvent(const WindowEvent& event) override { record("did", event); }

    struct Call {
        std::string what;
        QEvent::Type type;
        // Tells which press an event belongs to: it rises with each press and keeps its value for
        // the moves and the release that follow.
        std::uint64_t pressNumber;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;

    // Copies the type and the number, because the event itself lives on the sender's stack and is
    // gone once the call returns.
    void record(const char* what, const WindowEvent& event) { calls.push_back({what, event.event->type(), event.pressNumber}); }
};

// Swallows every event it sees.
class Swallower : public QObject {
public:
    // Returning true ends Qt's delivery, so the watched widget never gets the event.
    bool eventFilter(QObject*, QEvent*) override { return true; }
};

// Gives the window the real dispatch as a callback. notify() runs the receiver's event filters and
// handlers, and its answer comes back through sendEvent as the result. Calling
// QCoreApplication::sendEvent here would leave it to the application object whether the window's
// hook is reached.
bool sendThroughHook(MainWindow& window, QWidget& receiver, QEvent& event)
{
    return window.sendEvent(&receiver, &event, [&] { return QCoreApplication::instance()->notify(&receiver, &event); });
}

TEST(MainWindowEventsTest, TheDelegateSeesEveryEventBeforeAndAfterDispatchSwallowedOnesToo)
{
    MainWindow window;
    auto* button = new QPushButton(&window);
    window.setCentralWidget(button);
    // The owning window is found from a child and from the window itself; null gives null.
    EXPECT_EQ(MainWindow::owning(button), &window);
    EXPECT_EQ(MainWindow::owning(&window), &window);
    EXPECT_EQ(MainWindow::owning(nullptr), nullptr);

    RecordingDelegate delegate;
    window.setWindowEventsDelegate(&delegate);
    const auto mouse = [&](QEvent::Type type) {
        QMouseEvent event(type, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        return sendThroughHook(window, *button, event);
    };
    mouse(QEvent::MouseButtonPress);
    mouse(QEvent::MouseMove);
    mouse(QEvent::MouseButtonRelease);
    // Declared after the window and so destroyed before it; a QObject that goes away is dropped as
    // an event filter.
    Swallower swallower;
    button->installEventFilter(&swallower);
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress)) << "the filter's answer comes back";
    mouse(QEvent::MouseMove);

    using Call = RecordingDelegate::Call;
    // The first press counts 1 for its move and release. The second counts 2 although the filter
    // swallowed it, so the number comes from the hook and not from the widget's handler. Each
    // "will" is followed at once by its "did".
    EXPECT_EQ(delegate.calls, (std::vector<Call>{{"will", QEvent::MouseButtonPress, 1}, {"did", QEvent::MouseButtonPress, 1},
                                                 {"will", QEvent::MouseMove, 1}, {"did", QEvent::MouseMove, 1},
                                                 {"will", QEvent::MouseButtonRelease, 1}, {"did", QEvent::MouseButtonRelease, 1},
                                                 {"will", QEvent::MouseButtonPress, 2}, {"did", QEvent::MouseButtonPress, 2},
                                                 {"will", QEvent::MouseMove, 2}, {"did", QEvent::MouseMove, 2}}));
}

TEST(MainWindowEventsTest, WithoutADelegateEventsAreDispatchedAsUsual)
{
    MainWindow window;
    auto* button = new QPushButton(&window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    {
        // The scope ends the delegate's life while the window still refers to it; the window has
        // to answer null afterwards and not keep a dangling pointer.
        RecordingDelegate gone;
        window.setWindowEventsDelegate(&gone);
    }
    EXPECT_EQ(window.windowEventsDelegate(), nullptr);
    // The setter takes any QObject, and one that does not implement WindowEventsDelegate counts as
    // none.
    QObject notADelegate;
    window.setWindowEventsDelegate(&notADelegate);
    EXPECT_EQ(window.windowEventsDelegate(), nullptr);
    // A press and a release inside the button make one click, which shows that the callback runs
    // with no delegate set.
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        sendThroughHook(window, *button, event);
    }
    EXPECT_EQ(clicks, 1);
}

// A control of the window that changes a setting on every move of a drag, as a slider does, and
// when asked on the press too, as a dial or a pad does.
class DraggedControl : public QWidget {
public:
    // Holds a reference to the editor's settings, so the editor has to outlive every event sent to
    // the control.
    explicit DraggedControl(SettingsObject& settings) : settings_(settings) {}
    bool changesOnPress = false;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        // Adding one, and not setting a fixed size, makes every event a real change that would
        // show up as an undo step of its own if the drag were not grouped.
        if (changesOnPress) settings_.setTextFontSize(settings_.textFontSize() + 1);
    }
    void mouseMoveEvent(QMouseEvent*) override { settings_.setTextFontSize(settings_.textFontSize() + 1); }

private:
    SettingsObject& settings_;
};

// The events of the window reach the editor's undo: a drag through the window's hook is one step,
// with the change its press makes.
TEST(MainWindowEventsTest, TheControllerPassesTheWindowsEventsToTheEditor)
{
    for (const bool changesOnPress : {false, true}) {
        SCOPED_TRACE(changesOnPress ? "the press changes the value too" : "only the moves change it");
        // A new controller for each round, so that the undo count starts at 0 and the font size at
        // its initial value.
        MainWindowController controller;
        MainViewController& editor = *controller.mainViewController();
        editor.showDocument(testing::makeDocument(ContentType::text), false);
        auto* control = new DraggedControl(editor.settingsObject);
        control->changesOnPress = changesOnPress;
        // Gives the window ownership of the control and makes it one of the window's widgets.
        control->setParent(controller.window());
        const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, buttons, Qt::NoModifier);
            sendThroughHook(*controller.window(), *control, event);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseMove, Qt::LeftButton);
        send(QEvent::MouseMove, Qt::LeftButton);
        // Two moves have already changed the size, from 13 to 15, or to 16 when the press counts
        // too, but no step may be recorded before the release.
        EXPECT_EQ(editor.undoManager()->count(), 0) << "the drag is still going";
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        EXPECT_EQ(editor.undoManager()->count(), 1);
        editor.undoManager()->undo();
        // Were the press left out of the step, the second round would end at 14 here.
        EXPECT_EQ(editor.settingsObject.textFontSize(), 13) << "one Undo takes the whole drag back";
    }
}

TEST(PreviewContainerViewTest, ClicksOnTheOverlayReachTheParameterView)
{
    PreviewContainerView container;
    container.resize(200, 200);
    auto* parameters = new QWidget(&container);
    parameters->setGeometry(0, 0, 200, 200);
    auto* overlay = new QWidget(&container);
    // Covers x from 0 to 119 and y from 150 to 199 of the container. The button inside it takes x
    // 0 to 39 and y 150 to 169.
    overlay->setGeometry(0, 150, 120, 50);
    auto* overlayButton = new QPushButton(overlay);
    overlayButton->setGeometry(0, 0, 40, 20);
    container.parametizableView = parameters;
    container.infosStackView = overlay;

    struct Case {
        const char* where;
        QPoint point;
        QWidget* expected;
    };
    // (100, 190) is on the overlay but beside its button, so the click goes to the parameter view
    // beneath. (5, 155) is on the button, which keeps its own clicks. (250, 20) is beyond the
    // width of 200.
    for (const Case& c : {Case{"overlay's own area", {100, 190}, parameters}, Case{"overlay's control", {5, 155}, overlayButton},
                          Case{"elsewhere", {100, 20}, parameters}, Case{"outside", {250, 20}, nullptr}}) {
        EXPECT_EQ(container.hitTest(c.point), c.expected) << c.where;
    }
    // The same point as in the first case, so the null result comes from the missing view and not
    // from the place.
    container.parametizableView = nullptr;
    EXPECT_EQ(container.hitTest({100, 190}), nullptr) << "no parameter view: no target";
}

// A widget that keeps the mouse events it gets, with their positions.
class MouseLog : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<std::pair<QEvent::Type, QPoint>> events;

protected:
    void mousePressEvent(QMouseEvent* event) override { keep(event); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { keep(event); }
    void mouseMoveEvent(QMouseEvent* event) override { keep(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { keep(event); }

private:
    // Positions are in this widget's own coordinates, rounded to whole pixels for comparing.
    void keep(QMouseEvent* event) { events.emplace_back(event->type(), event->position().toPoint()); }
};

// A drag that starts on the information overlay's own area reaches the parameter view whole: the
// press, each move and the release, in its coordinates.
TEST(PreviewContainerViewTest, ADragOnTheOverlaysAreaReachesTheParameterViewWhole)
{
    PreviewContainerView container;
    container.resize(200, 200);
    auto* parameters = new MouseLog(&container);
    // Offset by 10 in both directions on purpose: at (0, 0) a forwarded position left in the
    // container's coordinates would look right.
    parameters->setGeometry(10, 10, 190, 190);
    auto* overlay = new QWidget(&container);
    overlay->setGeometry(0, 150, 120, 50);
    container.parametizableView = parameters;
    container.infosStackView = overlay;
    container.show();

    // Takes points of the container and hands them to the overlay in the overlay's coordinates, as
    // Qt would. The container's (20, 160) is (20, 10) on the overlay and has to arrive as (10,
    // 150) in the parameter view.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, overlay->mapFrom(&container, QPointF(at)), container.mapToGlobal(QPointF(at)),
                          Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(overlay, &event);
    };
    send(QEvent::MouseButtonPress, {20, 160}, Qt::LeftButton);
    send(QEvent::MouseMove, {30, 165}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {40, 170}, Qt::NoButton);
    // No button is held any more, so forwarding must have ended with the release.
    send(QEvent::MouseMove, {45, 170}, Qt::NoButton);
    const std::vector<std::pair<QEvent::Type, QPoint>> expected{
        {QEvent::MouseButtonPress, {10, 150}}, {QEvent::MouseMove, {20, 155}}, {QEvent::MouseButtonRelease, {30, 160}}};
    EXPECT_EQ(parameters->events, expected) << "a move after the release is not forwarded";
}

} // namespace
} // namespace corvane
