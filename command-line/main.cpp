#include "command-line/CorvCommandLine.h"

#include "commons/logging/AppLogger.h"

#include <QGuiApplication>

#include <string>
#include <vector>

namespace {

// Qt's own diagnostics go to the log, never to the terminal: the tool prints only its messages.
void logQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    const std::string text = message.toStdString();
    if (type == QtDebugMsg || type == QtInfoMsg) {
        wren::AppLogger::debug(text);
    } else {
        wren::AppLogger::error(text);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Help and the version are answered before anything starts.
    if (const auto answered = corvane::answerWithoutStarting(arguments)) return *answered;

    // The tool never shows a window: it renders off screen, with or without a display, and
    // reaches the clipboard through the X server itself.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(logQtMessage);
    // Qt would take arguments such as -platform out of the command line; it gets none.
    int qtArgumentCount = 1;
    QGuiApplication application(qtArgumentCount, argv);

    return corvane::runCorv(std::move(arguments));
}
