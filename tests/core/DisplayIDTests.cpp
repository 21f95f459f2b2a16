/*
 * Checks displayID where the platform has no RandR output and where it has one. The second test
 * starts a virtual display, runs a probe program in it and compares the identifier the probe
 * prints with the one xrandr lists.
 */
#include "CorvaneCore/imaging/DisplayID.h"
#include "tests/support/VirtualDisplay.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using testing::VirtualDisplay;

TEST(DisplayIDTest, NoneWithoutAnXServer)
{
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr); // the offscreen platform
    EXPECT_EQ(displayID(QGuiApplication::primaryScreen()), std::nullopt);
    EXPECT_EQ(displayID(nullptr), std::nullopt);
}

TEST(DisplayIDTest, IsTheRandrIdentifierOfTheScreensOutput)
{
    VirtualDisplay display;
    ASSERT_TRUE(display.ready());
    const QString probe = QString::fromUtf8(display.run(CORVANE_RUNTIME_DIR "/display_id_probe", {})).trimmed();
    const QStringList fields = probe.split(' ');
    ASSERT_EQ(fields.size(), 2) << probe.toStdString();

    // xrandr names each output and its identifier; the probe's screen must carry that id.
    const QString verbose = QString::fromUtf8(display.run("xrandr", {"--verbose"}));
    // The output name is escaped because it becomes part of a pattern. The lazy group skips whole
    // lines up to the first Identifier after that heading, and the capture leaves out 0x, as the
    // probe's second field must.
    const QRegularExpression block(QRegularExpression::escape(fields[0]) + " connected[^\\n]*\\n(?:[^\\n]*\\n)*?\\s*Identifier: 0x([0-9a-f]+)");
    const auto match = block.match(verbose);
    ASSERT_TRUE(match.hasMatch()) << verbose.toStdString();
    EXPECT_EQ(fields[1], match.captured(1));
}

} // namespace
} // namespace corvane
