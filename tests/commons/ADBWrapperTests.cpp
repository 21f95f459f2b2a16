/*
 * Runs ADBWrapper against a shell script placed at platform-tools/adb in a temporary SDK folder,
 * so that path choice, device listing and screenshots are checked without a device. The script
 * appends its arguments to a call log and answers the two command shapes it knows; the tests
 * compare the wrapper's results as well as that log. TMPDIR points at a separate folder while the
 * fixture lives, which shows whether a screenshot leaves anything on disk. Error entries are read
 * through LogCapture, so the tests also fix what is logged and what stays silent.
 */
#include "commons/devices/ADBWrapper.h"

#include "CommonsTestSupport.h"

#include <gtest/gtest.h>

#include <QColor>

namespace wren {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::TemporaryFolder;

// An SDK folder whose path holds a blank, with a stand-in adb that records its arguments,
// lists two devices and "takes" a screenshot by printing a PNG made by the test.
class ADBWrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(sdk / "platform-tools");
        screen.fill(QColor(10, 20, 30));
        // Two pixels that differ from the fill, one of them half transparent, make swapped axes,
        // swapped channels or lost alpha show up in the pixel comparison.
        screen.setPixelColor(0, 0, QColor(255, 0, 0));
        screen.setPixelColor(2, 1, QColor(0, 0, 255, 128));
        ASSERT_TRUE(screen.save(QString::fromStdString((sdk / "screen.png").string()), "PNG"));
        // The raw string is opened twice to splice in paths, each between single quotes because
        // the SDK path holds a blank. The script checks $# as well as the words, so an id that the
        // shell had split would not match; any other argument shape ends with status 2.
        test::writeExecutable(sdk / "platform-tools" / "adb", R"(#!/bin/sh
printf '%s\n' "$*" >> ')" + calls().string() + R"('
if [ "$1" = devices ] && [ "$2" = -l ] && [ $# = 2 ]; then
    printf 'List of devices attached\n'
    printf 'emulator-5554 device product:sdk model:Pixel_7 device:emu\n'
    printf 'R58M31 device usb:1-1 model: transport_id:3\n'
    exit 0
fi
if [ "$1" = -s ] && [ "$3" = exec-out ] && [ "$4" = screencap ] && [ "$5" = -p ] && [ $# = 5 ]; then
    case "$2" in
    emulator-5554) cat ')" + (sdk / "screen.png").string() + R"('; exit 0 ;;
    blank-screen) exit 0 ;;
    esac
    echo "error: device '$2' not found" >&2
    exit 1
fi
exit 2
)");
    }

    // The script creates this log on its first run, so a missing log means that adb was not
    // started.
    fs::path calls() const { return sdk / "calls.log"; }
    ADBWrapper wrapper() const { return ADBWrapper(Command::Environment{{std::string(ADBWrapper::sdkPathKey), sdk.string()}}); }

    TemporaryFolder folder;
    // Kept apart from `folder`, which holds the SDK files, so that an empty folder here means that
    // the screenshot cleaned up.
    TemporaryFolder screenshotTemporaries;
    // Declared after the folder it names: members are destroyed in reverse order, so TMPDIR is
    // restored before that folder is removed.
    const test::ScopedEnvironmentVariable tmpdir{"TMPDIR", screenshotTemporaries.path().string()};
    const fs::path sdk = folder / "Android SDK";
    QImage screen{3, 2, QImage::Format_ARGB32};
};

TEST(ADBPathTest, SdkFolderOrSearchPath)
{
    const std::string key(ADBWrapper::sdkPathKey);
    EXPECT_EQ(key, "AndroidSDKPath");
    // Only the SDK key counts: ANDROID_HOME is ignored. The path is joined as plain text, so
    // "/opt/sdk/" keeps its slash and gives a double one.
    const struct {
        Command::Environment env;
        std::string expected;
    } cases[] = {
        {{}, "adb"},
        {{{"ANDROID_HOME", "/opt/sdk"}}, "adb"},
        {{{key, "/opt/android sdk"}}, "/opt/android sdk/platform-tools/adb"},
        {{{key, "/opt/sdk/"}}, "/opt/sdk//platform-tools/adb"},
    };
    for (const auto& c : cases) EXPECT_EQ(ADBWrapper(c.env).adbPath(), c.expected);
}

TEST_F(ADBWrapperTest, ListsDevicesWithModels)
{
    // The heading line yields no device. The second device's line has "model:" with nothing after
    // it, which gives an empty model and does not drop the device.
    const std::vector<AndroidDevice> expected{{"emulator-5554", "Pixel_7"}, {"R58M31", ""}};
    EXPECT_EQ(wrapper().devices(), expected);
    EXPECT_EQ(test::readFile(calls()), "devices -l\n");
}

TEST_F(ADBWrapperTest, MissingAdbListsNothing)
{
    const LogCapture log;
    EXPECT_TRUE(ADBWrapper(Command::Environment{{std::string(ADBWrapper::sdkPathKey), (folder / "no sdk").string()}}).devices().empty());
    EXPECT_EQ(log.errors().size(), 1u); // the shell's "not found"
}

// Without an SDK folder the adb of the user's search path is run, by its path; without one there,
// nothing is run and nothing is said, however often the devices are asked for.
TEST_F(ADBWrapperTest, WithoutAnSdkFolderTheSearchPathsAdbIsRunOrNothing)
{
    const ADBWrapper bare{Command::Environment{}};
    {
        // The system folders stay on the path because the script itself calls cat to deliver the
        // picture.
        const test::ScopedEnvironmentVariable path("PATH", (sdk / "platform-tools").string() + ":/usr/bin:/bin");
        const std::vector<AndroidDevice> expected{{"emulator-5554", "Pixel_7"}, {"R58M31", ""}};
        EXPECT_EQ(bare.devices(), expected);
        EXPECT_NE(bare.screenshot("emulator-5554"), std::nullopt);
        EXPECT_EQ(test::readFile(calls()), "devices -l\n-s emulator-5554 exec-out screencap -p\n");
    }
    // The inner block has put PATH back by now; from here on it names only a folder that does not
    // exist.
    const test::ScopedEnvironmentVariable path("PATH", (folder / "no tools").string());
    const LogCapture log;
    for (int opening = 0; opening < 3; ++opening) EXPECT_TRUE(bare.devices().empty());
    EXPECT_EQ(bare.screenshot("emulator-5554"), std::nullopt);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

TEST_F(ADBWrapperTest, ScreenshotsAreDecodedAndTheirFilesRemoved)
{
    const struct {
        const char* id;
        bool hasImage;
        size_t errorEntries;
    } cases[] = {
        {"emulator-5554", true, 0},
        {"blank-screen", false, 0}, // exits 0 without a picture
        {"gone", false, 1},         // adb fails and says why
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const LogCapture log;
        const auto image = wrapper().screenshot(c.id);
        ASSERT_EQ(image.has_value(), c.hasImage);
        if (image) {
            // The size must match before the loops run, since they take their bounds from `screen`
            // and would otherwise read outside a smaller image.
            ASSERT_EQ(image->size(), screen.size());
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x) EXPECT_EQ(image->pixel(x, y), screen.pixel(x, y)) << x << "," << y;
        }
        EXPECT_EQ(log.errors().size(), c.errorEntries);
        // Checked for all three outcomes, so the temporary folder must go on the failing paths
        // too.
        EXPECT_TRUE(fs::is_empty(screenshotTemporaries.path())) << "temporary file or folder left behind";
    }
}

// Each id holds shell syntax that would create the marker file if a shell interpreted it. The
// script does not know these ids and fails, so the result is empty, while its log shows that the
// id arrived unchanged.
TEST_F(ADBWrapperTest, DeviceIdsAreNeverExecuted)
{
    const std::string marker = (folder / "marker").string();
    const std::string ids[] = {
        "x; touch " + marker,
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "x' ; touch " + marker + " ; echo '",
        "x\" ; touch " + marker + " ; echo \"",
        "x && touch " + marker,
    };
    const LogCapture log;
    for (const auto& id : ids) {
        // The script appends to its log, so the log is removed to let each id be compared with its
        // own call alone. On the first round there is nothing to remove, which is no error.
        fs::remove(calls());
        EXPECT_EQ(wrapper().screenshot(id), std::nullopt) << id;
        EXPECT_FALSE(fs::exists(marker)) << id;
        EXPECT_EQ(test::readFile(calls()), "-s " + id + " exec-out screencap -p\n");
    }
}

// The SDK folder is the user's text, stored unchecked: its blanks and separators stay part of the path.
TEST_F(ADBWrapperTest, SdkFoldersAreNeverExecuted)
{
    const fs::path marker = folder / "marker";
    // The marker's path contains slashes, so this is a chain of nested folders and not a single
    // odd name; create_directories makes them all.
    const fs::path odd = folder / ("sdk; touch " + marker.string() + " ;x");
    fs::create_directories(odd);
    // Only the script moves. The paths written into it still point to the old SDK folder, so its
    // call log and picture are found there as before.
    fs::rename(sdk / "platform-tools", odd / "platform-tools");
    const ADBWrapper wrapper(Command::Environment{{std::string(ADBWrapper::sdkPathKey), odd.string()}});
    EXPECT_EQ(wrapper.adbPath(), (odd / "platform-tools" / "adb").string());

    const std::vector<AndroidDevice> expected{{"emulator-5554", "Pixel_7"}, {"R58M31", ""}};
    EXPECT_EQ(wrapper.devices(), expected);
    EXPECT_NE(wrapper.screenshot("emulator-5554"), std::nullopt);
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(test::readFile(calls()), "devices -l\n-s emulator-5554 exec-out screencap -p\n");
}

TEST_F(ADBWrapperTest, NoTemporaryFileMeansNoCommand)
{
    // Overrides the fixture's TMPDIR for this test and gives it back before the fixture is
    // destroyed.
    const test::ScopedEnvironmentVariable missing("TMPDIR", (folder / "missing").string());
    const LogCapture log;
    EXPECT_EQ(wrapper().screenshot("emulator-5554"), std::nullopt);
    // The order matters: first the entry for the folder that could not be created, then the
    // wrapper's own. ASSERT stops here if one is absent, before the entries are indexed.
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_TRUE(log.errors()[0].starts_with("tempraryFile():56 error : ")) << log.errors()[0];
    EXPECT_EQ(log.errors()[1], "cannot get tmep filename");
    EXPECT_FALSE(fs::exists(calls()));
}

} // namespace
} // namespace wren
