/*
 * Checks that the main window's events delegate hears of an event before and after its dispatch,
 * and that the events of one drag carry the same press number. Events are sent directly to a probe
 * widget, and the delegate, an event filter and the widget write to one log, whose order is then
 * compared. The fixture puts its recording delegate in the controller's place and gives the place
 * back afterwards, because the launched application is shared by the tests of the process.
 */
#include "Corvane/app/AppDelegate.h"
#include "Corvane/app/CorvaneApp.h"
#include "Corvane/app/MainWindow.h"
#include "Corvane/app/MainWindowController.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/services/WindowEventsDelegate.h"
#include "tests/app-launch/LaunchedApplication.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Types from Qt's user range, which mean nothing to a plain QWidget. Their values are consecutive,
// so isWatched can test them as a range and name can number them: User + 2 becomes "probe2".
const auto firstProbeEvent = static_cast<QEvent::Type>(QEvent::User + 1);
const auto swallowedProbeEvent = static_cast<QEvent::Type>(QEvent::User + 2);
const auto lastProbeEvent = static_cast<QEvent::Type>(QEvent::User + 3);

// Leaves out what Qt sends a widget on its own account, such as polish or layout events, which
// would make the log differ from run to run.
bool isWatched(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: return true;
    default: return event.type() >= firstProbeEvent && event.type() <= lastProbeEvent;
    }
}

std::string name(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress: return "press";
    case QEvent::MouseMove: return "move";
    case QEvent::MouseButtonRelease: return "release";
    default: return "probe" + std::to_string(event.type() - QEvent::User);
    }
}

// One log for the delegate's calls, the filter and the widget, so that their order shows.
using Log = std::vector<std::string>;

// Keeps references to the log and the watched object, so both must outlive it.
class RecordingDelegate : public QObject, public WindowEventsDelegate {
public:
    RecordingDelegate(Log& log, const QObject& receiver) : log_(log), receiver_(receiver) {}
    void windowWillSendEvent(const WindowEvent& event) override { record("will ", event); }
    void windowDidSendEvent(const WindowEvent& event) override { record("did ", event); }
    std::vector<std::uint64_t> pressNumbers;

private:
    void record(const std::string& call, const WindowEvent& event)
    {
        // Compares addresses: the window's other widgets have their events pass the hook too, and
        // those must not get into the log.
        if (event.receiver != &receiver_ || !isWatched(*event.event)) return;
        log_.push_back(call + name(*event.event));
        // Taken on the first of the two calls, so that one event gives one number and not two.
        if (call == "will ") pressNumbers.push_back(event.pressNumber);
    }
    Log& log_;
    const QObject& receiver_;
};

class ProbeWidget : public QWidget {
public:
    ProbeWidget(Log& log, QWidget* parent) : QWidget(parent), log_(log) {}
    bool event(QEvent* event) override
    {
        // Logged before the base class handles the event, so the entry shows that the event got as
        // far as the widget.
        if (isWatched(*event)) log_.push_back("dispatch " + name(*event));
        return QWidget::event(event);
    }

private:
    Log& log_;
};

// Swallows the second probe event before it reaches its widget.
class SwallowingFilter : public QObject {
public:
    explicit SwallowingFilter(Log& log) : log_(log) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != swallowedProbeEvent) return false;
        log_.push_back("swallow " + name(*event));
        // True ends the delivery here: the widget's event() is not called, and no "dispatch" entry
        // follows.
        return true;
    }

private:
    Log& log_;
};

class EventsHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller = testing::launchedApplication().appDelegate().mainWindowController();
        ASSERT_NE(controller, nullptr);
        // A child of the central widget, so its window is the main window and its events count as
        // that window's.
        probe = new ProbeWidget(log, controller->window()->centralWidget());
        delegate = std::make_unique<RecordingDelegate>(log, *probe);
        controller->window()->setWindowEventsDelegate(delegate.get());
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp failed, and then there is nothing to put
        // back.
        if (!controller) return;
        // Put back before the probe is deleted, so that the events of its destruction no longer go
        // to the recording delegate, which refers to it.
        controller->window()->setWindowEventsDelegate(controller);
        delete probe;
    }

    static void send(QObject* receiver, QEvent::Type type)
    {
        QEvent event(type);
        QCoreApplication::sendEvent(receiver, &event);
    }
    static void sendMouse(QObject* receiver, QEvent::Type type)
    {
        const QPointF where(5, 5);
        // buttons() is the state after the event, so on a release the left button is no longer in
        // it.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, where, where, where, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &event);
    }

    MainWindowController* controller = nullptr;
    Log log;
    QPointer<ProbeWidget> probe;
    std::unique_ptr<RecordingDelegate> delegate;
};

TEST_F(EventsHookTest, TheDelegateHearsEachEventBeforeAndAfterDispatchSwallowedOnesToo)
{
    SwallowingFilter filter(log);
    probe->installEventFilter(&filter);
    send(probe, firstProbeEvent);
    send(probe, swallowedProbeEvent);
    send(probe, lastProbeEvent);
    // The swallowed event still gets its "did" entry: the second call follows the end of the
    // delivery, whether or not the widget was reached.
    EXPECT_EQ(log, (Log{"will probe1", "dispatch probe1", "did probe1",  //
                        "will probe2", "swallow probe2", "did probe2", //
                        "will probe3", "dispatch probe3", "did probe3"}));
}

TEST_F(EventsHookTest, EventsOfOneDragShareTheirPressNumber)
{
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease, QEvent::MouseButtonPress})
        sendMouse(probe, type);
    ASSERT_EQ(delegate->pressNumbers.size(), 4u);
    // Compared with the first number rather than with fixed values, since earlier presses in the
    // shared application may have moved the count on. With n for the first press, the four events
    // give n, n, n and n + 1.
    EXPECT_EQ(delegate->pressNumbers[1], delegate->pressNumbers[0]);
    EXPECT_EQ(delegate->pressNumbers[2], delegate->pressNumbers[0]);
    EXPECT_EQ(delegate->pressNumbers[3], delegate->pressNumbers[0] + 1);
    EXPECT_EQ(log.front(), "will press");
    EXPECT_EQ(log.back(), "did press");
}

TEST_F(EventsHookTest, WidgetsOfOtherWindowsPassTheHookBy)
{
    Log outsideLog;
    ProbeWidget outside(outsideLog, nullptr);
    // Watches the outside widget itself. The fixture's delegate ignores other receivers anyway, so
    // an empty log from it would prove nothing.
    RecordingDelegate watching(log, outside);
    controller->window()->setWindowEventsDelegate(&watching);
    send(&outside, firstProbeEvent);
    EXPECT_TRUE(log.empty());
    // The event did reach its widget; it just went there without the delegate hearing of it.
    EXPECT_EQ(outsideLog, Log{"dispatch probe1"});
}

// A popover the main window holds is a window of its own, and still the main window's: a drag in
// it is one drag of the main window, for one undo step.
TEST_F(EventsHookTest, WidgetsOfTheMainWindowsPopoversPassThroughTheHook)
{
    // Qt::Popup makes it a window of its own despite its parent, so the hook has to follow the
    // parent to know whose it is.
    QWidget popover(controller->window(), Qt::Popup);
    ProbeWidget inside(log, &popover);
    RecordingDelegate watching(log, inside);
    controller->window()->setWindowEventsDelegate(&watching);
    send(&inside, firstProbeEvent);
    EXPECT_EQ(log, (Log{"will probe1", "dispatch probe1", "did probe1"}));
    // `watching` ends with this test body, before the popover does, so the window must already
    // have another delegate by then.
    controller->window()->setWindowEventsDelegate(delegate.get());
}

} // namespace
} // namespace corvane
