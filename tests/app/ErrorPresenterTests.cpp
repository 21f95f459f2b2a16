/*
 * Checks how errors told to the user reach the screen, and on which thread. The first fixture
 * swaps in an error shower that records each error with the thread it ran on, so those tests can
 * compare texts, counts and threads without a window. The second installs an empty shower, which
 * lets real message boxes come up, and the tests read and close them through Qt's widget lists.
 * Both fixtures keep the shower they replaced and put it back in TearDown, as the setting outlives
 * a single test.
 */
#include "Corvane/app/AppError.h"
#include "Corvane/export/ExportError.h"
#include "Corvane/services/ErrorPresenter.h"
#include "platform/system/ClipboardError.h"
#include "tests/support/EventLoopWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace corvane {
namespace {

struct Shown {
    PresentableError error;
    bool onMainThread;
};

// Watches what would be shown instead of running message boxes.
class ErrorPresenterTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // The lambda holds `this`, so it must be replaced again before the fixture goes.
        previous_ = setErrorShower([this](const PresentableError& error) {
            std::lock_guard lock(mutex_);
            shown_.push_back({error, QThread::currentThread() == qApp->thread()});
        });
    }
    void TearDown() override { setErrorShower(previous_); }

    // Returns a copy taken under the lock, so a caller can go through it while further errors are
    // recorded.
    std::vector<Shown> shown() const
    {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    // Returns as soon as at least `count` errors are in, so tests that need an exact number check
    // the size afterwards.
    bool waitForShown(size_t count)
    {
        return testing::waitFor([&] { return shown().size() >= count; }, 5000);
    }

private:
    ErrorShower previous_;
    mutable std::mutex mutex_;
    std::vector<Shown> shown_;
};

TEST_F(ErrorPresenterTest, OnTheMainThreadTheErrorIsShownAtOnceWithItsTexts)
{
    presentError(AppError::cannotMoveFileToDestination);
    presentError(ClipboardError::noDisplay);
    const auto errors = shown();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].error.description, "The operation could not be completed. (Corvane.AppError error 1.)");
    EXPECT_FALSE(errors[0].error.failureReason);
    EXPECT_EQ(errors[1].error.description, errorDescription(ClipboardError::noDisplay));
    EXPECT_EQ(errors[1].error.failureReason, errorFailureReason(ClipboardError::noDisplay));
}

TEST_F(ErrorPresenterTest, FromAnotherThreadTheCallReturnsAndTheMainThreadShowsItLater)
{
    std::thread worker([] { presentError(ExportError::exportFailed); });
    // Joining blocks the main thread without running its event loop, so a queued error cannot slip
    // in before the check that nothing was shown.
    worker.join();
    EXPECT_TRUE(shown().empty()); // queued: nothing ran while the worker was inside the call

    ASSERT_TRUE(waitForShown(1));
    const auto errors = shown();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].onMainThread);
    EXPECT_EQ(errors[0].error.description, "The movie could not be exported.");
}

TEST_F(ErrorPresenterTest, CancellationsAreNeverShownFromAnyThread)
{
    const auto presentAll = [] {
        presentError(ExportError::userCancel);
        presentError(AppError::userCancel);
        presentError(ExportError::malfomatedDocument); // the one that shows, after the cancels
    };
    // One error shows from this direct call and one from the worker's queued call, which makes
    // two; a cancellation let through would raise the count.
    presentAll();
    std::thread worker(presentAll);
    worker.join();
    ASSERT_TRUE(waitForShown(2));
    // waitForShown stops at the second error; running events a little longer gives an unwanted
    // third the chance to turn up.
    testing::runEvents(20);
    const auto errors = shown();
    ASSERT_EQ(errors.size(), 2u);
    for (const auto& shownError : errors)
        EXPECT_EQ(shownError.error.description, errorDescription(ExportError::malfomatedDocument));
}

// The box itself, which the test programs otherwise write out instead of showing.
class ErrorPresenterMessageBoxTest : public ::testing::Test {
public:
    void SetUp() override { previous_ = setErrorShower({}); }
    void TearDown() override { setErrorShower(previous_); }

private:
    ErrorShower previous_;
};

TEST_F(ErrorPresenterMessageBoxTest, ShowsAnApplicationModalBoxWithDescriptionAndReason)
{
    QString text, informative;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer watcher;
    // The modal box holds up presentError until it is closed, so this timer, firing inside the
    // box's own event loop, has to read the box and press OK. The texts are copied out before the
    // click because the box may be gone afterwards.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks that come before the box is up find no modal widget and leave the work to the next
        // one.
        if (!box) return;
        text = box->text();
        informative = box->informativeText();
        modality = box->windowModality();
        box->button(QMessageBox::Ok)->click();
    });
    watcher.start(10);
    presentError(PresentableError{"The file could not be saved.", "The disk is full."});
    EXPECT_EQ(text, "The file could not be saved.");
    EXPECT_EQ(informative, "The disk is full.");
    EXPECT_EQ(modality, Qt::ApplicationModal);
}

// An error told while the work goes on: the call returns with the box up, the box holds up
// nothing, and it goes once closed.
TEST_F(ErrorPresenterMessageBoxTest, AnErrorToldWhileWorkGoesOnLeavesTheProgramGoing)
{
    // Boxes are looked for among the visible top-level widgets, as a box that is not modal never
    // becomes the active modal widget.
    const auto boxes = [] {
        std::vector<QMessageBox*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) found.push_back(box);
        return found;
    };
    presentErrorWithoutWaiting(PresentableError{"The recording of the sound stopped after 2.7 seconds.", "The sound server went away."});
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    QMessageBox& box = *shown.front();
    EXPECT_EQ(box.text(), "The recording of the sound stopped after 2.7 seconds.");
    EXPECT_EQ(box.informativeText(), "The sound server went away.");
    EXPECT_EQ(box.windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Becomes null when the box is destroyed, whereas the `box` reference would dangle.
    const QPointer<QMessageBox> closing(&box);
    box.button(QMessageBox::Ok)->click();
    EXPECT_TRUE(testing::waitFor([&] {
        // Qt's processEvents does not deliver deferred deletions, so they are sent explicitly on
        // each try.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closing.isNull();
    }, 5000));
}

} // namespace
} // namespace corvane
