#include "CorvaneCore/movies/MovieModule.h"

#include "platform/system/FreedMemoryReturn.h"
#include "tests/commons/CommonsTestSupport.h"
#include "tests/support/WorkerHeap.h"

#include <gtest/gtest.h>

#include <fstream>

namespace corvane {
namespace {

// The module lies beside the still libraries and hands out working objects.
TEST(MovieModuleTest, TheModuleBesideTheLibrariesIsTheOneInUse)
{
    const std::filesystem::path path = movieModulePath();
    EXPECT_EQ(path.filename(), "libCorvaneMovies.so");
    EXPECT_TRUE(std::filesystem::exists(path.parent_path() / "libCorvaneCore.so")) << path;

    const auto module = movieModule();
    ASSERT_TRUE(module.has_value());
    const auto loaded = loadMovieModule(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, *module) << "one module in the process, however it was reached";

    const auto compositor = (*module)->makeMovieCompositor(true);
    ASSERT_NE(compositor, nullptr);
    EXPECT_FALSE(compositor->renderSize().has_value()) << "nothing is composed before the first update";
    EXPECT_EQ((*module)->cameraWithLocalizedName("No Such Camera"), std::nullopt);

    const auto player = (*module)->makeMoviePlayerEngine();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->duration(), RationalTime::indefinite()) << "no item yet";
}

// A movie's frames are made and freed on worker threads: once the module is open, what those
// threads freed goes back to the system instead of staying in their heaps.
TEST(MovieModuleTest, WhatWorkersFreeGoesBackOnceTheModuleIsOpen)
{
    if (!testing::glibcHeaps) GTEST_SKIP() << "glibc's allocator is not in use";
    ASSERT_TRUE(movieModule().has_value());
    EXPECT_LT(testing::heapKeptAfterWorker(std::size_t(2) << 20, 16), freedMemoryTrimThreshold);
}

// What is not the module gives its error, logged, and nothing is left loaded that could run.
TEST(MovieModuleTest, WhatIsNotTheModuleIsRefusedWithItsReason)
{
    wren::test::TemporaryFolder folder;
    const std::filesystem::path text = folder.path() / "libCorvaneMovies.so";
    std::ofstream(text) << "not a library";
    const struct Case {
        std::filesystem::path path;
        MovieModuleError error;
    } cases[] = {
        {folder.path() / "missing" / "libCorvaneMovies.so", MovieModuleError::notFound},
        {folder.path(), MovieModuleError::notFound},
        {text, MovieModuleError::cannotOpen},
        {CORVANE_TEST_KERNEL_LIBRARY, MovieModuleError::noEntry},
    };
    for (const Case& c : cases) {
        const auto loaded = loadMovieModule(c.path);
        ASSERT_FALSE(loaded.has_value()) << c.path;
        EXPECT_EQ(loaded.error(), c.error) << c.path;
        EXPECT_FALSE(errorDescription(loaded.error()).empty());
        EXPECT_TRUE(errorFailureReason(loaded.error()).has_value());
    }
}

} // namespace
} // namespace corvane
