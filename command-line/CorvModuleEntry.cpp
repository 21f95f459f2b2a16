#include "command-line/CorvModuleEntry.h"

#include "command-line/CommandExit.h"
#include "command-line/CorvCommandLine.h"
#include "command-line/StandardError.h"

#include "commons/logging/AppLogger.h"
#include "platform/graphics/ImageDecoding.h"

#include <QGuiApplication>

#include <exception>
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

int runWithQt(int argc, char** argv)
{
    // The tool never shows a window: it renders off screen, with or without a display, and
    // reaches the clipboard through the X server itself.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(logQtMessage);
    // Qt would take arguments such as -platform out of the command line; it gets none.
    int qtArgumentCount = 1;
    QGuiApplication application(qtArgumentCount, argv);
    corvane::admitOneRasterInImageReaders();
    return corvane::runCorv(std::vector<std::string>(argv + 1, argv + argc));
}

} // namespace

extern "C" int corvane_corv_main(int argc, char** argv)
{
    try {
        return runWithQt(argc, argv);
    } catch (const std::exception& error) {
        corvane::printMessage(std::string("Error: ") + error.what());
    } catch (...) {
        corvane::printMessage("Internal error.");
    }
    return corvane::exitInternalError;
}
