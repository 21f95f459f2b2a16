// Test entry of the application object's own paths: the program's CorvaneApp, on the offscreen
// platform, instead of the plain QApplication of the other test programs.
#include "Corvane/app/CorvaneApp.h"
#include "platform/system/WorkPools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    corvane::CorvaneApp application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // Previews and thumbnails still rendering end before the application's fonts go.
    corvane::waitForWorkPools(std::chrono::minutes(5));
    return status;
}
