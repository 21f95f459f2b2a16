#include "Corvane/app/DisplayLossWatch.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <utility>

namespace corvane {
namespace {

std::function<void()> displayLossAction;
// Messages come from any thread.
std::atomic<QtMessageHandler> handlerBeforeWatch{nullptr};
std::atomic<bool> displayLossHandled{false};

bool onApplicationThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

DisplayLossWatch::DisplayLossWatch(std::function<void()> action)
{
    displayLossAction = std::move(action);
    displayLossHandled = false;
    handlerBeforeWatch = qInstallMessageHandler(&DisplayLossWatch::handleMessage);
}

DisplayLossWatch::~DisplayLossWatch()
{
    qInstallMessageHandler(handlerBeforeWatch.exchange(nullptr));
    displayLossAction = nullptr;
}

// Both of the platform's ways out say this first: the event queue's check of the connection, and
// its handler of Xlib's I/O errors.
bool DisplayLossWatch::tellsDisplayLoss(QtMsgType type, const QString& message)
{
    return type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
}

void DisplayLossWatch::handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (const QtMessageHandler before = handlerBeforeWatch.load()) before(type, context, message);
    // Only the main thread may touch the documents; the platform checks its connection there.
    if (!tellsDisplayLoss(type, message) || !onApplicationThread() || displayLossHandled.exchange(true)) return;
    if (displayLossAction) displayLossAction();
}

} // namespace corvane
