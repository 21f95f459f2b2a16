#include "CorvaneCore/imaging/DisplayID.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace corvane {
namespace {

// An X server of the test's own, stopped when the test ends.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        server_.start("Xvfb", {display_, "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        for (int attempt = 0; attempt < 50 && !ready(); ++attempt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~VirtualDisplay()
    {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    QProcessEnvironment environment() const
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display_);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        return environment;
    }
    QString run(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        process.waitForFinished(20000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    bool ready() const
    {
        QProcess probe;
        probe.setProcessEnvironment(environment());
        probe.start("xrandr", {"--current"});
        return probe.waitForFinished(5000) && probe.exitCode() == 0;
    }

private:
    QString display_ = ":" + QString::number(90 + QCoreApplication::applicationPid() % 400);
    QProcess server_;
};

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
    const QString probe = display.run(CORVANE_RUNTIME_DIR "/display_id_probe", {}).trimmed();
    const QStringList fields = probe.split(' ');
    ASSERT_EQ(fields.size(), 2) << probe.toStdString();

    // xrandr names each output and its identifier; the probe's screen must carry that id.
    const QString verbose = display.run("xrandr", {"--verbose"});
    const QRegularExpression block(QRegularExpression::escape(fields[0]) + " connected[^\\n]*\\n(?:[^\\n]*\\n)*?\\s*Identifier: 0x([0-9a-f]+)");
    const auto match = block.match(verbose);
    ASSERT_TRUE(match.hasMatch()) << verbose.toStdString();
    EXPECT_EQ(fields[1], match.captured(1));
}

} // namespace
} // namespace corvane
