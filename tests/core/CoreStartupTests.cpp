/*
 * Checks how the core starts and ends and how its resource bundle is found. initializeCore
 * publishes a kernel registry through LoadableFilter and writes to the installed logger; both are
 * shared by the whole process, so the fixture sets them before a test and clears them after it.
 * The bundle tests search a list of folders in order, up to the end of the program when none holds
 * the bundle.
 */
#include "CorvaneCore/imaging/CoreResourceBundle.h"
#include "CorvaneCore/imaging/CoreStartup.h"
#include "CorvaneCore/imaging/LoadableFilter.h"

#include "commons/logging/AppLogger.h"
#include "commons/logging/MemoryLogger.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace corvane {
namespace {

namespace fs = std::filesystem;

class CoreStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The registry outlives a test, and one left from earlier would make the test without a
        // folder fail.
        LoadableFilter::setLoadableKernels(nullptr);
        wren::AppLogger::installLogger(log);
    }
    void TearDown() override
    {
        wren::AppLogger::installLogger(nullptr);
        LoadableFilter::setLoadableKernels(nullptr);
    }

    fs::path root() const { return fs::path(folder.path().toStdString()); }

    // Destroyed after TearDown, so the published registry is cleared before the folder with its
    // library is deleted.
    QTemporaryDir folder;
    std::shared_ptr<wren::MemoryLogger> log = std::make_shared<wren::MemoryLogger>();
};

TEST_F(CoreStartupTest, WithoutFolderNoRegistryIsPublished)
{
    initializeCore(std::nullopt);
    EXPECT_EQ(LoadableFilter::loadableKernels(), nullptr);
    EXPECT_EQ(log->entries(), (std::vector<wren::MemoryLogger::Entry>{
                                  {wren::MemoryLogger::EntryType::debug, "Corvane Core Initialization..."}}));
}

TEST_F(CoreStartupTest, FolderWithoutLibrariesPublishesEmptyRegistry)
{
    initializeCore(root());
    // An empty registry differs from none: a folder was given, but it holds no kernels.
    const auto registry = LoadableFilter::loadableKernels();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->kernelNames().empty());
}

TEST_F(CoreStartupTest, FolderWithLibraryPublishesItsKernels)
{
    fs::copy_file(CORVANE_TEST_KERNEL_LIBRARY, root() / "waves.so");
    // The list has the library's stem and one kernel name per line. The temporary stream closes at
    // the end of this statement, so the text is on disk before initializeCore looks.
    std::ofstream(root() / "waves.exports") << "clock\nramp\n";
    initializeCore(root());
    const auto registry = LoadableFilter::loadableKernels();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->kernelNames(), (std::vector<std::string>{"clock", "ramp"}));
}

TEST_F(CoreStartupTest, FinalizationOnlyLogs)
{
    finalizeCore();
    EXPECT_EQ(log->entries(), (std::vector<wren::MemoryLogger::Entry>{
                                  {wren::MemoryLogger::EntryType::debug, "Corvane Core Finalization..."}}));
}

TEST(CoreResourceBundle, FoundBesideTheExecutable)
{
    const auto candidates = coreResourceBundleCandidates();
    ASSERT_FALSE(candidates.empty());
    // equivalent compares the folders themselves, so another spelling or a symbolic link still
    // matches.
    EXPECT_TRUE(fs::equivalent(candidates.front(), CORVANE_RUNTIME_DIR));
    const fs::path expected = fs::path(CORVANE_RUNTIME_DIR) / "CorvaneCore_CorvaneCore.bundle";
    EXPECT_TRUE(fs::equivalent(coreResourceBundle(), expected));
}

TEST(CoreResourceBundle, FirstCandidateHoldingTheFolderWins)
{
    QTemporaryDir first, second, third;
    const fs::path a = first.path().toStdString(), b = second.path().toStdString(), c = third.path().toStdString();
    // A plain file with the bundle's name must not count, so the search goes on to b; c holds a
    // bundle too but comes later.
    std::ofstream(a / "CorvaneCore_CorvaneCore.bundle") << "a file, not a bundle";
    fs::create_directory(b / "CorvaneCore_CorvaneCore.bundle");
    fs::create_directory(c / "CorvaneCore_CorvaneCore.bundle");
    EXPECT_EQ(findCoreResourceBundle({a / "missing", a, b, c}), b / "CorvaneCore_CorvaneCore.bundle");
    EXPECT_EQ(findCoreResourceBundle({a}), std::nullopt);
}

TEST(CoreResourceBundleDeathTest, NoBundleStopsTheProgram)
{
    // In this style the child runs the test binary afresh up to the death statement, which avoids
    // forking a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A folder of the run's own that holds no bundle: the child, which dies, could not remove a
    // temporary folder of its own.
    const fs::path nowhere = testing::TemporaryXdgHomes::configHome();
    EXPECT_DEATH(requireCoreResourceBundle({nowhere}), "unable to find bundle named CorvaneCore_CorvaneCore");
}

} // namespace
} // namespace corvane
