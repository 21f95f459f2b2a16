// The least a program that renders stills does to start: it links QtGui and JavaScriptCore, starts
// Qt off screen as corv does, and prints a version. The yardstick of `corv --version`.
#include <JavaScriptCore/JavaScript.h>

#include <QGuiApplication>

#include <cstdio>

int main(int, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int count = 1;
    QGuiApplication application(count, argv);
    // Taken, not called: the engine is linked and loaded as a highlighter's is, and costs nothing more.
    volatile auto engine = &JSGlobalContextCreate;
    (void)engine;
    std::puts("0.1");
    return 0;
}
