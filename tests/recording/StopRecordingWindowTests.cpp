// The stop window from the keyboard: activated as Alt+Tab does, its button has the focus and
// answers the keys that press a focused button.
#include "Corvane/recording/StopRecordingWindow.h"
#include "tests/support/EventLoopWait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// Each case gets a new window and a new count, so neither focus nor an earlier stop carries over.
TEST(StopRecordingWindow, ActivatedItsButtonHasTheFocusAndAnswersSpaceAndReturn)
{
    const struct {
        const char* name;
        Qt::Key key;
        bool withNotice;
    } cases[] = {
        {"Space", Qt::Key_Space, false},
        {"Return", Qt::Key_Return, false},
        {"Enter", Qt::Key_Enter, false},
        {"Return under a notice", Qt::Key_Return, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StopRecordingWindow window{QIcon()};
        if (c.withNotice) window.setNotice(QStringLiteral("A recording is under way. Stop it with this button."));
        int stops = 0;
        QObject::connect(&window, &StopRecordingWindow::stopRequested, [&] { ++stops; });
        window.show();
        window.activateWindow();
        // Activation is asynchronous, and Qt reports a focus widget only for an active window, so
        // the focus check has to wait for it.
        ASSERT_TRUE(testing::waitFor([&] { return window.isActiveWindow(); }));
        EXPECT_EQ(QApplication::focusWidget(), window.stopButton());
        // Through the window, as the keyboard's keys come: to whatever has the focus.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, c.key, Qt::NoModifier);
            QCoreApplication::sendEvent(window.windowHandle(), &key);
        }
        EXPECT_EQ(stops, 1);
    }
}

TEST(StopRecordingWindow, ANoticeShowsAboveTheButtonAndGoesWithItsText)
{
    StopRecordingWindow window{QIcon()};
    window.show();
    // Taken before any notice, as the size the window must return to exactly.
    const QSize plain = window.size();
    // No events are processed between these calls and the checks, so setNotice() itself must have
    // the window resized by the time it returns.
    window.setNotice(QStringLiteral("A recording is under way. Stop it with this button or with the Stop Recording "
                                    "icon in the tray."));
    EXPECT_TRUE(window.noticeLabel()->isVisible());
    EXPECT_GT(window.height(), plain.height());
    EXPECT_LT(window.noticeLabel()->geometry().bottom(), window.stopButton()->geometry().top());
    // An empty text hides the label, which gives its room back.
    window.setNotice({});
    EXPECT_FALSE(window.noticeLabel()->isVisible());
    EXPECT_EQ(window.size(), plain);
}

} // namespace
} // namespace corvane
