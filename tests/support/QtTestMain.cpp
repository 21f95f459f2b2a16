// Test entry: a Qt application on the offscreen platform, so that image, font and widget code
// runs without a display. In suites that link the movie module, its entry runs first, so that the
// media libraries' own lines go to the log as they do in the programs once the module is open.
// Pictures are read within the programs' own limit.
#include "CorvaneCore/movies/MovieModule.h"
#include "platform/graphics/ImageDecoding.h"
#include "platform/system/WorkPools.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (void* entry = dlsym(RTLD_DEFAULT, corvane::movieModuleEntryName))
        reinterpret_cast<corvane::MovieModuleEntry>(entry)();
    QApplication app(argc, argv);
    corvane::admitOneRasterInImageReaders();
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Previews and thumbnails that a test left rendering draw with the application's fonts: they
    // end before it goes (it would wait for them only once its fonts are gone).
    corvane::waitForWorkPools(std::chrono::minutes(5));
    return status;
}
