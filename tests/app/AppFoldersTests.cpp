/*
 * Checks where the application, documents and kernels folders are placed and made, and what is
 * returned and logged when a plain file stands in the way. The fixture points XDG_DATA_HOME into a
 * temporary folder and clears the custom folder default, so the application folder falls below
 * `data` unless a test sets its own. Documents and kernels lie inside the application folder, so
 * its failure reaches both: the documents call gives an AppFolderError, the other two an empty
 * optional.
 */
#include "Corvane/services/AppConfig.h"
#include "Corvane/services/AppFolders.h"
#include "platform/system/DefaultsStore.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace corvane {
namespace {

using Path = std::filesystem::path;

// Each test gets its own data folder (and home); the custom folder default starts unset.
class AppFoldersTest : public ::testing::Test {
protected:
    QTemporaryDir temporary;
    Path root() const { return Path(temporary.path().toStdString()); }
    // Not made by the fixture. The code under test has to make this parent along with the
    // application folder, while the tests that put a file in the way must first make the folders
    // above it.
    Path dataHome() const { return root() / "data"; }
    Path applicationFolder() const { return dataHome() / "com.wrenfold.Corvane"; }

    void SetUp() override
    {
        savedDataHome_ = std::getenv("XDG_DATA_HOME");
        savedHome_ = std::getenv("HOME");
        ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
        // The defaults store is shared by the whole process, and a custom folder left in it would
        // take precedence over XDG_DATA_HOME. Removal has to succeed even when the key is not set.
        ASSERT_TRUE(DefaultsStore::standard().removeObject(AppConfig::customApplicationSupportDirectoryKey));
    }
    void TearDown() override
    {
        ::setenv("XDG_DATA_HOME", savedDataHome_.c_str(), 1);
        ::setenv("HOME", savedHome_.c_str(), 1);
        EXPECT_TRUE(DefaultsStore::standard().removeObject(AppConfig::customApplicationSupportDirectoryKey));
    }

private:
    std::string savedDataHome_;
    std::string savedHome_;
};

TEST_F(AppFoldersTest, FoldersAreMadeInTheDataFolder)
{
    EXPECT_EQ(AppConfig::applicationSupportDirectoryURL(), applicationFolder());
    EXPECT_TRUE(std::filesystem::is_directory(applicationFolder()));

    const auto documents = AppFolders::documentsDirectoryUrl();
    ASSERT_TRUE(documents);
    EXPECT_EQ(*documents, applicationFolder() / "Corvane Documents");
    EXPECT_TRUE(std::filesystem::is_directory(*documents));
    EXPECT_EQ(AppFolders::kernelsDirectoryUrl(), applicationFolder() / "Kernels");
    EXPECT_TRUE(std::filesystem::is_directory(applicationFolder() / "Kernels"));
    EXPECT_EQ(AppFolders::snapshotSettings, "SnapshotSettings");
}

TEST_F(AppFoldersTest, ACustomFolderStartingWithATildeIsInTheHomeFolder)
{
    ::setenv("HOME", (root() / "home").c_str(), 1);
    ASSERT_TRUE(DefaultsStore::standard().setObject(AppConfig::customApplicationSupportDirectoryKey, QString("~/Custom")));
    testing::CapturedLog log(wren::LogLevel::info);

    // The custom folder replaces only the data folder; the application's own folder name is still
    // appended. With HOME at root/home, "~/Custom" becomes root/home/Custom, and the application
    // folder is com.wrenfold.Corvane inside it. The log names the expanded folder without that
    // last part.
    const Path expected = root() / "home" / "Custom" / "com.wrenfold.Corvane";
    EXPECT_EQ(AppConfig::applicationSupportDirectoryURL(), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_EQ(AppFolders::documentsDirectoryUrl(), expected / "Corvane Documents");
    EXPECT_EQ(log.infos().front(), "Custom application folder : " + (root() / "home" / "Custom").string());
    EXPECT_FALSE(std::filesystem::exists(applicationFolder()));
}

// An empty custom folder would put the application folder in whatever folder the program was
// started from; it counts as no custom folder.
TEST_F(AppFoldersTest, AnEmptyCustomFolderIsTheDataFolder)
{
    ASSERT_TRUE(DefaultsStore::standard().setObject(AppConfig::customApplicationSupportDirectoryKey, QString()));
    EXPECT_EQ(AppConfig::applicationSupportDirectoryURL(), applicationFolder());
}

TEST_F(AppFoldersTest, AFileInPlaceOfTheApplicationFolder)
{
    // The parent must exist for the stream to create its file. A plain file at the folder's path
    // makes creating the directory fail whatever rights the test runs with, which taking away
    // write permission would not do for root.
    std::filesystem::create_directories(dataHome());
    std::ofstream(applicationFolder()) << "in the way";
    testing::CapturedLog log(wren::LogLevel::error);

    // Documents are never sent to the temporary folder, and the failure is reported once.
    for (int call = 0; call < 3; ++call) {
        const auto documents = AppFolders::documentsDirectoryUrl();
        ASSERT_FALSE(documents);
        EXPECT_EQ(documents.error(), AppFolderError::cannotCreateFolder);
    }
    // Each of the three calls returned the error, but only the first was logged: callers may ask
    // repeatedly without filling the log.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.errors().front().starts_with("applicationSupportDirectoryURL:")) << log.errors().front();
    EXPECT_NE(log.errors().front().find(applicationFolder().string()), std::string::npos) << log.errors().front();

    // Kernels are then not loaded at all, never from the shared temporary folder; the failure is
    // logged on each call.
    EXPECT_EQ(AppFolders::kernelsDirectoryUrl(), std::nullopt);
    EXPECT_EQ(AppConfig::applicationSupportDirectoryURL(), std::nullopt);
    // One entry from the three documents calls, one from the kernels call and one from the direct
    // call: 1 + 1 + 1 = 3.
    EXPECT_EQ(log.errors().size(), 3u);
    EXPECT_TRUE(log.errors().back().starts_with("applicationSupportDirectoryURL:"));
}

TEST_F(AppFoldersTest, AFileInPlaceOfTheDocumentsOrKernelsFolder)
{
    // Here the application folder itself is usable and only the two folders inside it are blocked,
    // so the failure arises one level further down than in the test above.
    std::filesystem::create_directories(applicationFolder());
    std::ofstream(applicationFolder() / "Corvane Documents") << "in the way";
    std::ofstream(applicationFolder() / "Kernels") << "in the way";
    testing::CapturedLog log(wren::LogLevel::error);

    EXPECT_EQ(AppFolders::documentsDirectoryUrl(), std::unexpected(AppFolderError::cannotCreateFolder));
    EXPECT_EQ(AppFolders::documentsDirectoryUrl(), std::unexpected(AppFolderError::cannotCreateFolder));
    EXPECT_EQ(AppFolders::kernelsDirectoryUrl(), std::nullopt);
    ASSERT_EQ(log.errors().size(), 2u);
    // The prefix names the function whose own folder failed, not applicationSupportDirectoryURL as
    // when the outer folder is blocked. The second documents call adds no entry, so the kernels
    // failure comes at index 1.
    EXPECT_TRUE(log.errors()[0].starts_with("documentsDirectoryUrl:")) << log.errors()[0];
    EXPECT_TRUE(log.errors()[1].starts_with("kernelsDirectoryUrl:")) << log.errors()[1];
}

TEST(AppConfigTest, Constants)
{
    EXPECT_EQ(AppConfig::zeroTime.value, 0);
    EXPECT_EQ(AppConfig::zeroTime.timeScale, 600);
    EXPECT_TRUE(AppConfig::zeroTime.isNumeric());
    // 600 units at 600 to the second make the 1.0 s checked below.
    EXPECT_EQ(AppConfig::defaultDuration.value, 600);
    EXPECT_EQ(AppConfig::defaultDuration.timeScale, 600);
    EXPECT_EQ(AppConfig::defaultDuration.seconds(), 1.0);
    EXPECT_EQ(AppConfig::thumbnailSize, QSizeF(200, 200));
}

} // namespace
} // namespace corvane
