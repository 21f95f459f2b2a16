/*
 * Checks the listing parser on plain text, then the whole path through an external xcrun that the
 * tests supply themselves. The fixture gives each test its own tool folder, which the tests name
 * in PATH, and points TMPDIR at a separate folder, so that any screenshot file left behind shows
 * up. A shell script answers the tool's command lines, and the tests compare the devices, pixels
 * and log entries that come back.
 */
#include "commons/devices/Simulator.h"

#include "CommonsTestSupport.h"

#include <gtest/gtest.h>

#include <QColor>

namespace wren {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::TemporaryFolder;

constexpr const char* phoneId = "5A3C6E1B-2F4D-4C8A-9E7B-1D2C3B4A5F60";
constexpr const char* padId = "0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9";

TEST(SimulatorListingTest, ParsesBootedLines)
{
    const std::string phoneLine = "    iPhone 14 (" + std::string(phoneId) + ") (Booted)";
    const std::string padLine = "    iPad Pro (12.9-inch) (6th generation) (" + std::string(padId) + ") (Booted)";
    // The name itself may contain parentheses, so it can't be cut at the first one; only the last
    // two groups are the identifier and the state. An identifier in lower case is not recognised,
    // and the line yields no device.
    const struct {
        std::string listing;
        std::vector<SimulatorDevice> expected;
    } cases[] = {
        {phoneLine, {{phoneId, "iPhone 14", true}}},
        {"    iPhone 14 (5a3c6e1b-2f4d-4c8a-9e7b-1d2c3b4a5f60) (Booted)", {}},
        {phoneLine + "\n" + padLine + "\n", {{phoneId, "iPhone 14", true}, {padId, "iPad Pro (12.9-inch) (6th generation)", true}}},
        {"== Devices ==\n-- iOS 16.2 --\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Simulator::parseBootedDevices(c.listing), c.expected) << c.listing;
}

class SimulatorTest : public ::testing::Test {
protected:
    // The order of the members matters: tmpdir and tools use the folders declared above them, and
    // destruction runs backwards, so the variable's guard ends before its folder. The space in the
    // tool folder's name also tests that paths are passed on whole.
    TemporaryFolder folder;
    TemporaryFolder screenshotTemporaries;
    const test::ScopedEnvironmentVariable tmpdir{"TMPDIR", screenshotTemporaries.path().string()};
    const fs::path tools = folder / "developer tools";
};

TEST_F(SimulatorTest, WithoutTheToolThereIsNothingAndNoNoise)
{
    // The folder stays empty, so a search of PATH finds no xcrun. That counts as having no
    // devices, not as an error, hence the empty log.
    fs::create_directories(tools);
    const test::ScopedEnvironmentVariable path("PATH", tools.string());
    const LogCapture log;
    const Simulator simulator;
    EXPECT_TRUE(simulator.bootedDevices().empty());
    EXPECT_EQ(simulator.screenshot(), std::nullopt);
    EXPECT_EQ(simulator.screenshot(SimulatorDevice{phoneId, "iPhone 14", true}), std::nullopt);
    EXPECT_EQ(log.count(), 0u);
    EXPECT_TRUE(fs::is_empty(screenshotTemporaries.path()));
}

TEST_F(SimulatorTest, ListsAndCapturesThroughTheTool)
{
    fs::create_directories(tools);
    // One pixel off the diagonal differs from the rest, so comparing (1, 0) and (0, 1) would
    // reveal swapped axes.
    QImage screen(2, 2, QImage::Format_RGB32);
    screen.fill(QColor(40, 80, 120));
    screen.setPixelColor(1, 0, QColor(200, 100, 0));
    ASSERT_TRUE(screen.save(QString::fromStdString((folder / "screen.png").string()), "PNG"));
    // Accepts two command lines: the listing, and a screenshot with exactly seven arguments, the
    // third being the device and the last the target file. All else ends with a message on
    // standard error and status 1.
    std::string script = R"sh(#!/bin/sh
if [ "$*" = "simctl list" ]; then
    echo "== Devices =="
    echo "-- iOS 16.2 --"
    echo "    iPhone 14 (@PHONE@) (Booted)"
    echo "    iPad Air (@PAD@) (Shutdown)"
    exit 0
fi
if [ "$1 $2 $4 $5 $6" = "simctl io screenshot --type png" ] && [ $# = 7 ]; then
    case "$3" in
    booted|@PHONE@) cp '@PNG@' "$7"; exit 0 ;;
    esac
fi
echo "Invalid device: $3" >&2
exit 1
)sh";
    // Each search starts from the beginning again and ends when the placeholder is gone, so a
    // value must not contain its own placeholder.
    for (const auto& [placeholder, value] : {std::pair<std::string, std::string>{"@PHONE@", phoneId},
                                             {"@PAD@", padId},
                                             {"@PNG@", (folder / "screen.png").string()}})
        for (size_t at; (at = script.find(placeholder)) != std::string::npos;) script.replace(at, placeholder.size(), value);
    test::writeExecutable(tools / "xcrun", script);
    const test::ScopedEnvironmentVariable path("PATH", tools.string());
    const LogCapture log;
    const Simulator simulator;

    const auto devices = simulator.bootedDevices();
    // The second device in the listing is shut down and must not appear.
    const std::vector<SimulatorDevice> expected{{phoneId, "iPhone 14", true}};
    EXPECT_EQ(devices, expected);
    for (const auto& image : {simulator.screenshot(), simulator.screenshot(expected.front())}) {
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixel(1, 0), screen.pixel(1, 0));
        EXPECT_EQ(image->pixel(0, 1), screen.pixel(0, 1));
    }
    // A shell would run this text and create the marker file. The identifier has to reach the tool
    // unchanged as a single argument, which the echoed message confirms.
    const std::string hostileId = "$(touch '" + (folder / "marker").string() + "')";
    EXPECT_EQ(simulator.screenshot(hostileId), std::nullopt);
    EXPECT_FALSE(fs::exists(folder / "marker"));
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Invalid device: " + hostileId + "\n"});
    // Holds after two successful captures and a failed one: neither outcome may leave a temporary
    // file.
    EXPECT_TRUE(fs::is_empty(screenshotTemporaries.path()));
}

} // namespace
} // namespace wren
