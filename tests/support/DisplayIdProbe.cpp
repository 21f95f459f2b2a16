// Prints the name and display id of each screen, for tests that run it against an X server.
#include "CorvaneCore/imaging/DisplayID.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    for (const QScreen* screen : QGuiApplication::screens()) {
        const auto id = corvane::displayID(screen);
        std::printf("%s %s\n", qPrintable(screen->name()), id ? qPrintable(QString::number(*id, 16)) : "none");
    }
    return 0;
}
