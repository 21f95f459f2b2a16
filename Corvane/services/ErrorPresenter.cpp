/*
 * Brings errors to the user through one replaceable function, the shower, which is a message box
 * by default. presentError drops cancellations and gets to the application's thread, where show()
 * fetches the current shower and calls it. The error's whileWorkGoesOn flag makes the default
 * shower open a box that leaves the caller running instead of one that blocks until answered.
 */
#include "Corvane/services/ErrorPresenter.h"

#include "commons/logging/AppLogger.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <mutex>
#include <utility>

namespace corvane {
namespace {

// A box over no window: the window it came over (a record window) may close while it is up.
void showModelessMessageBox(const PresentableError& error)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), QString::fromStdString(error.description),
                                QMessageBox::Ok, nullptr);
    if (error.failureReason) box->setInformativeText(QString::fromStdString(*error.failureReason));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void showMessageBox(const PresentableError& error)
{
    if (error.whileWorkGoesOn) return showModelessMessageBox(error);
    QMessageBox box(QMessageBox::Warning, QString(), QString::fromStdString(error.description), QMessageBox::Ok,
                    QApplication::activeWindow());
    if (error.failureReason) box.setInformativeText(QString::fromStdString(*error.failureReason));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

std::mutex showerMutex;
ErrorShower& currentShower()
{
    static ErrorShower shower = showMessageBox;
    return shower;
}

void show(const PresentableError& error)
{
    // A copy is called after the lock is released: a modal box runs an event loop, in which
    // another error may be shown or the shower replaced, and locking this mutex again on the same
    // thread would deadlock.
    ErrorShower shower;
    {
        std::lock_guard lock(showerMutex);
        shower = currentShower();
    }
    shower(error);
}

} // namespace

ErrorShower setErrorShower(ErrorShower shower)
{
    std::lock_guard lock(showerMutex);
    // An empty function restores the default box, so currentShower() never holds one that cannot
    // be called.
    return std::exchange(currentShower(), shower ? std::move(shower) : ErrorShower(showMessageBox));
}

void presentError(const PresentableError& error)
{
    if (error.userCancellation) return;
    auto* application = QCoreApplication::instance();
    if (!application) {
        wren::AppLogger::error(wren::AppLogger::errorLine("presentError(_:)", __LINE__, error.description,
                                                          error.failureReason));
        return;
    }
    if (QThread::currentThread() == application->thread()) {
        show(error);
        return;
    }
    // The error is captured by copy, since the caller's may be gone when the event loop runs this.
    QMetaObject::invokeMethod(application, [error] { show(error); }, Qt::QueuedConnection);
}

void presentErrorWithoutWaiting(PresentableError error)
{
    error.whileWorkGoesOn = true;
    presentError(error);
}

} // namespace corvane
