/*
 * Checks the updater's automatic-check setting and its failure paths against a real defaults file
 * in a temporary folder. Each fixture test builds a store on that file, then an updater on the
 * store and the shared delegate, so a choice set through the updater can be read back from the
 * store. The feed address functions are tested without the fixture.
 */
#include "Corvane/app/StandardSoftwareUpdater.h"
#include "platform/system/DefaultsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace corvane {
namespace {

class Delegate final : public SoftwareUpdaterDelegate {
public:
    QSet<QString> allowedChannels() const override { return {}; }
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
};

class SoftwareUpdaterTest : public ::testing::Test {
protected:
    // The same path on every call within a test, so a second store opens what the first one left.
    std::filesystem::path defaultsFile() const { return folder.filePath("defaults.json").toStdString(); }

    QTemporaryDir folder;
    Delegate delegate;
};

TEST_F(SoftwareUpdaterTest, FirstStartSwitchesAutomaticChecksOnAndKeepsTheUsersChoiceLater)
{
    {
        // The inner scope destroys the updater, then its store, before the file is opened again.
        DefaultsStore defaults(defaultsFile());
        StandardSoftwareUpdater updater("https://example.org/feed", defaults, &delegate);
        EXPECT_TRUE(updater.automaticallyChecksForUpdates());

        int changes = 0;
        QObject::connect(&updater, &SoftwareUpdater::automaticallyChecksForUpdatesChanged, [&] { ++changes; });
        updater.setAutomaticallyChecksForUpdates(false);
        // Repeating the value must not signal again: the count stays 1.
        updater.setAutomaticallyChecksForUpdates(false);
        EXPECT_EQ(changes, 1);
    }
    DefaultsStore reopened(defaultsFile());
    StandardSoftwareUpdater updater("https://example.org/feed", reopened, &delegate);
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
    EXPECT_EQ(reopened.object(StandardSoftwareUpdater::automaticChecksKey), QVariant(false));
}

TEST_F(SoftwareUpdaterTest, PropertyReachesTheSettingForBindings)
{
    DefaultsStore defaults(defaultsFile());
    StandardSoftwareUpdater updater("https://example.org/feed", defaults, &delegate);

    // QObject::setProperty returns true only for a declared property; an undeclared name would
    // become a dynamic one and return false.
    ASSERT_TRUE(updater.setProperty("automaticallyChecksForUpdates", false));
    EXPECT_FALSE(defaults.boolValue(StandardSoftwareUpdater::automaticChecksKey));
}

TEST_F(SoftwareUpdaterTest, CheckReportsThatNoUpdateServiceExists)
{
    DefaultsStore defaults(defaultsFile());
    StandardSoftwareUpdater updater("https://example.org/feed", defaults, &delegate);

    const auto checked = updater.checkForUpdates();
    ASSERT_FALSE(checked.has_value());
    EXPECT_EQ(checked.error(), SoftwareUpdateError::noUpdateService);
    EXPECT_FALSE(errorDescription(checked.error()).empty());
}

TEST(SoftwareUpdaterFeedTests, BuildHasAFeedAddressAndAnEmptyOneStops)
{
    EXPECT_FALSE(compiledUpdateFeedAddress().empty());
    EXPECT_EQ(requireUpdateFeedAddress("https://example.org/feed"), "https://example.org/feed");
    // Runs the death test's child as a fresh process instead of a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(requireUpdateFeedAddress(""), "feed address .* is not defined .* or is empty");
}

} // namespace
} // namespace corvane
