// Test entry: a Qt application on the offscreen platform, so that image, font and widget code
// runs without a display. The media libraries' own lines go to the log, as in the programs.
#include "commons/logging/AppLogger.h"
#include "platform/media/MediaLibraries.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    corvane::routeMediaLibraryErrors(&wren::AppLogger::error);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
