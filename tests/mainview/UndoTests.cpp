/*
 * Tests which changes of a document's look become undo steps and what Undo and Redo restore.
 * Changes are made on the editor's settings object, either bare or between windowWillSendEvent and
 * windowDidSendEvent, which is how the editor can tell a drag from a single change. Left drags
 * with the same press number are gathered into one pending step, pushed when the drag ends or
 * another change arrives, and dropped when another document is shown. Scripts instead write the
 * document and raise its counter, which the editor follows without a step. The shared log shows
 * what the editor reloaded on the way.
 */
#include "tests/mainview/LoopFakes.h"

#include "Corvane/app/MainWindow.h"
#include "Corvane/documents/DocumentsManager.h"
#include "tests/support/EventLoopWait.h"

#include <QMouseEvent>
#include <QStyle>
#include <QSlider>
#include <QUndoStack>

namespace corvane {
namespace {

using testing::CallLog;

// Events as the main window hands them to the editor around their dispatch.
class UndoTest : public testing::LoopTest {
public:
    // Sent along with each event. Moves with the same number belong to one drag, so a test can
    // also raise it by hand to begin another.
    std::uint64_t press = 0;

    // The handler runs between the two calls, as a widget's own reaction would, so a change it
    // makes counts as caused by this event. Without a handler only the two calls are made.
    void dispatch(QEvent& event, const std::function<void()>& handler = {})
    {
        const WindowEvent windowEvent{nullptr, &event, press};
        editor->windowWillSendEvent(windowEvent);
        if (handler) handler();
        editor->windowDidSendEvent(windowEvent);
    }
    void leftPress()
    {
        // Raised before the event is sent, so the press and the moves after it share the new
        // number.
        ++press;
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        dispatch(event);
    }
    void leftDrag(double shadow)
    {
        // Qt reports a move with no button of its own and the held ones in the last list, which is
        // what makes this a left drag.
        QMouseEvent event(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        dispatch(event, [&] { editor->settingsObject.setImageShadowSize(shadow); });
    }
    void leftRelease()
    {
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
        dispatch(event);
    }
    // A change during a key event is not held back like a drag's; it is a step at once.
    void keyChange(double shadow)
    {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        dispatch(event, [&] { editor->settingsObject.setImageShadowSize(shadow); });
    }
    double shownShadow() const { return editor->settingsObject.imageShadowSize(); }
};

TEST_F(UndoTest, AChangeIsOneStepThatUndoAndRedoWalkWithoutApplyingItTwice)
{
    const auto document = show("a");
    editor->settingsObject.setImageShadowSize(5);
    keyChange(8);
    // QUndoStack::push runs the command's redo immediately. The empty log below shows that this
    // first redo does not load the look again. The two steps are the bare change to 5 and the
    // key's change to 8.
    QUndoStack& stack = document->undoManager();
    ASSERT_EQ(stack.count(), 2);
    EXPECT_EQ(log, CallLog{}) << "pushing restores nothing";
    EXPECT_TRUE(stack.text(0).isEmpty()) << "steps carry no name";

    stack.undo();
    EXPECT_EQ(shownShadow(), 5);
    // Reads the value back from the document through a settings object of its own, so the check
    // does not rest on what the editor shows.
    SettingsObject stored;
    stored.update(document->snapshotSettings());
    EXPECT_EQ(stored.imageShadowSize(), 5);
    EXPECT_EQ(stack.count(), 2) << "undoing pushes nothing";
    // The restored look has no annotations: the overlay is cleared, then the tracks reloaded.
    EXPECT_EQ(log, (CallLog{"annotations:none", "tracks"}));
    EXPECT_TRUE(editor->saveTimer().isActive());

    stack.redo();
    EXPECT_EQ(shownShadow(), 8);
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.index(), 2);
}

// The steps that event sequences leave, and what the first Undo gives back.
TEST_F(UndoTest, DragsAreOneStepEach)
{
    struct Case {
        const char* name;
        std::function<void(UndoTest&)> events;
        int steps;
        double afterOneUndo;
    };
    // Each case starts at 2. Eleven moves from 10 to 20 leave one step, and undoing it gives 2. A
    // change to 30 after a drag to 11 is a second step, so Undo gives 11, as it does when a second
    // drag goes on to 13. A drag without release has pushed nothing yet.
    const Case cases[] = {
        {"a drag, then the release", [](UndoTest& t) {
             t.leftPress();
             for (double value = 10; value <= 20; ++value) t.leftDrag(value);
             t.leftRelease();
         }, 1, 2},
        {"a drag, then a change outside it", [](UndoTest& t) {
             t.leftPress();
             t.leftDrag(10);
             t.leftDrag(11);
             t.editor->settingsObject.setImageShadowSize(30);
         }, 2, 11},
        {"a second drag closes the first", [](UndoTest& t) {
             t.leftPress();
             t.leftDrag(10);
             t.leftDrag(11);
             ++t.press; // a press seen by another window
             t.leftDrag(12);
             t.leftDrag(13);
             t.leftRelease();
         }, 2, 11},
        {"a drag still open", [](UndoTest& t) {
             t.leftPress();
             t.leftDrag(10);
         }, 0, 10},
    };
    for (const Case& c : cases) {
        const auto document = show(c.name);
        editor->settingsObject.setImageShadowSize(2);
        // Removes the step made by setting the start value, so the count covers the case's own
        // events.
        document->undoManager().clear();
        c.events(*this);
        EXPECT_EQ(document->undoManager().count(), c.steps) << c.name;
        // On the empty stack of the open drag this does nothing, and the value stays at 10.
        document->undoManager().undo();
        EXPECT_EQ(shownShadow(), c.afterOneUndo) << c.name;
    }
}

// A drag still pending when a scripted change is loaded becomes a step, not lost; the load adds none.
TEST_F(UndoTest, APendingDragStepSurvivesAScriptedChange)
{
    const auto document = show("a");
    editor->settingsObject.setImageShadowSize(2);
    document->undoManager().clear();
    leftPress();
    leftDrag(10);
    leftDrag(11);

    SettingsObject scripted;
    scripted.update(document->snapshotSettings());
    scripted.setImageShadowSize(40);
    document->setSnapshotSettings(scripted.snapshotSettings());
    // The editor reacts to the counter, so the new look has to be in the document before this.
    document->setSnapshotSettingsChangeCount(document->snapshotSettingsChangeCount() + 1);

    EXPECT_EQ(shownShadow(), 40);
    // The one step is the drag from 2 to 11. Undo therefore goes back to 2 and not to 11, the
    // value just before the script.
    ASSERT_EQ(document->undoManager().count(), 1);
    // Empty again, so no drag is left open for later moves to join.
    EXPECT_FALSE(editor->lastUndoEventNumber());
    document->undoManager().undo();
    EXPECT_EQ(shownShadow(), 2);
}

TEST_F(UndoTest, ShowingADocumentDropsAPendingDragStep)
{
    const auto first = show("a");
    first->undoManager().clear();
    leftPress();
    leftDrag(10);
    const auto second = show("b");
    // The release arrives when the second document is shown. It must find nothing pending, or the
    // first document's drag would end up in one of the two histories.
    leftRelease();
    EXPECT_EQ(first->undoManager().count(), 0);
    EXPECT_EQ(second->undoManager().count(), 0);
}

// What a script does to a document's look: a new value, then the counter raised.
void scripted(CorvaneDocument& document, double shadow)
{
    // Starts from the document's present settings, so only the shadow changes and the rest of the
    // look is kept.
    SettingsObject object;
    object.update(document.snapshotSettings());
    object.setImageShadowSize(shadow);
    document.setSnapshotSettings(object.snapshotSettings());
    document.setSnapshotSettingsChangeCount(document.snapshotSettingsChangeCount() + 1);
}

// Scripted changes of the shown document are followed without a step; other documents are not.
TEST_F(UndoTest, ScriptedChangesOfTheShownDocumentAloneAreFollowed)
{
    const auto former = show("former");
    const auto shown = show("shown");

    scripted(*shown, 33);
    EXPECT_EQ(shownShadow(), 33);
    EXPECT_EQ(shown->undoManager().count(), 0);
    EXPECT_TRUE(editor->saveTimer().isActive());
    // Following a script also reloads the panes, which restoring a step by Undo does not.
    EXPECT_EQ(log, (CallLog{"annotations:none", "tracks", "panes"}));
    // Registration is back on: the next change is a step.
    keyChange(34);
    EXPECT_EQ(shown->undoManager().count(), 1);

    // Emptied so that the check below sees only what the change to the other document causes.
    log.clear();
    scripted(*former, 50);
    EXPECT_EQ(shownShadow(), 34);
    EXPECT_EQ(log, CallLog{});
}

// Closing the shown document does not stop following it: until another document is shown, its
// scripted look still reaches the panels, though nothing is stored or saved.
TEST_F(UndoTest, AClosedDocumentIsFollowedUntilAnotherIsShown)
{
    const auto closed = show("closed");
    const std::filesystem::path folder = std::filesystem::path(temporary.path().toStdString()) / "Documents";
    std::filesystem::create_directories(folder);
    DocumentsManagerServices services = DocumentsManagerServices::standard();
    services.documentsFolder = [folder]() -> std::expected<std::filesystem::path, AppFolderError> { return folder; };
    // Needed only as the argument of the closing call; its folder lies inside the test's temporary
    // one.
    DocumentsManager manager(services);
    editor->documentDidClose(manager, closed);
    ASSERT_EQ(editor->document(), nullptr);

    scripted(*closed, 44);
    EXPECT_EQ(shownShadow(), 44);
    EXPECT_FALSE(editor->saveTimer().isActive());
    EXPECT_EQ(closed->undoManager().count(), 0);
    EXPECT_EQ(log, (CallLog{"annotations:none", "tracks", "panes"}));

    show("next");
    scripted(*closed, 45);
    // The new document's own shadow is 0; 45 here would mean that the closed one is still
    // followed.
    EXPECT_EQ(shownShadow(), 0) << "followed no more";
    EXPECT_EQ(log, CallLog{});
}

TEST_F(UndoTest, TheEditorsGroupFollowsTheShownDocument)
{
    const auto first = show("a");
    EXPECT_EQ(editor->undoGroup().activeStack(), &first->undoManager());
    keyChange(7);
    EXPECT_TRUE(editor->undoGroup().canUndo());
    const auto second = makeDocument("b");
    editor->showDocument(second, true);
    EXPECT_EQ(editor->undoGroup().activeStack(), &second->undoManager());
    EXPECT_FALSE(editor->undoGroup().canUndo()) << "A to B to A leaves A's history empty";
    // The first document had a step to undo before the switch, so an empty history here comes from
    // showing the other one.
    editor->showDocument(first, true);
    EXPECT_FALSE(editor->undoGroup().canUndo());
}

// The main window's own hook: a slider dragged through it is one step; Undo and Redo of the
// group walk it; the package holds the restored value after the save.
TEST_F(UndoTest, ASliderDragThroughTheMainWindowIsOneStep)
{
    const auto document = show("a");
    editor->settingsObject.setImageShadowSize(3);
    document->undoManager().clear();
    MainWindow window;
    window.setWindowEventsDelegate(editor.get());
    auto* slider = new QSlider(Qt::Horizontal, &window);
    slider->setRange(0, 100);
    slider->setValue(3);
    slider->resize(200, 20);
    // Sets the shadow from within the slider's event handling, so the change falls between the
    // window's two calls to the editor.
    QObject::connect(slider, &QSlider::valueChanged,
                     [this](int value) { editor->settingsObject.setImageShadowSize(value); });
    window.show();

    const auto send = [&](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(x, 10), slider->mapToGlobal(QPointF(x, 10)), button, buttons,
                          Qt::NoModifier);
        // The event goes through the window, which calls the editor around the callback that
        // delivers it. Sent straight to the slider, it would bypass that hook and the drag would
        // not be seen as one.
        window.sendEvent(slider, &event, [&] { return QCoreApplication::sendEvent(slider, &event); });
    };
    // The press must hit the handle. Value 3 of 100 over the 190 pixels left for travel is about
    // 6, and 5 more reach the middle of a handle 10 wide, so x is about 11.
    const int handle = slider->style()->sliderPositionFromValue(0, 100, 3, slider->width() - 10) + 5;
    send(QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
    for (int x = handle + 10; x <= 150; x += 10) send(QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton);
    ASSERT_GT(shownShadow(), 40) << "the slider followed the drag";
    const double dragged = shownShadow();
    send(QEvent::MouseButtonRelease, 150, Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(document->undoManager().count(), 1);
    // Created without a parent, so the pointers here own the actions.
    std::unique_ptr<QAction> undo(editor->undoGroup().createUndoAction(nullptr));
    std::unique_ptr<QAction> redo(editor->undoGroup().createRedoAction(nullptr));
    undo->trigger();
    EXPECT_EQ(shownShadow(), 3);
    // The order matters: the timer must have run out for the save to start, and the save must be
    // finished before the package is read.
    ASSERT_TRUE(testing::waitFor([&] { return !editor->saveTimer().isActive(); }, 4000));
    CorvaneDocument::waitForSaves();
    EXPECT_EQ(storedShadowSize(*document->documentUrl()), 3);
    redo->trigger();
    EXPECT_EQ(shownShadow(), dragged);
    // Detaches the editor so that the window's own closing sends it no more events.
    window.setWindowEventsDelegate(nullptr);
}

} // namespace
} // namespace corvane
