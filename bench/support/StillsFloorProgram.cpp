// The least a program that renders stills does to start: it links QtGui and JavaScriptCore and
// prints a version. The yardstick of `corv --version`. With --start-gui it also starts Qt off
// screen first, as a still's rendering must.
#include <JavaScriptCore/JavaScript.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Taken, not called: both libraries are linked and loaded as a renderer's are, and cost
    // nothing more.
    volatile auto engine = &JSGlobalContextCreate;
    volatile auto gui = &QGuiApplication::platformName;
    (void)engine;
    (void)gui;
    if (argc > 1 && std::strcmp(argv[1], "--start-gui") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int count = 1;
        QGuiApplication application(count, argv);
        std::puts("0.1");
        return 0;
    }
    std::puts("0.1");
    return 0;
}
