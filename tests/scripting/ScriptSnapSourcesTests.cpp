// The desktop's own snap sources under an X server of the test's own: Qt's screens on its X11
// platform, the server's windows and its grabs.
#include "Corvane/scripting/CRVSnapCommand.h"
#include "Corvane/scripting/ScriptingServices.h"
#include "tests/support/ChildTestOnDisplay.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11ClientWindows.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The parent test sets this for the process it starts. Without it the child test skips itself, so
// a plain run of all tests takes no pictures from the desktop it runs on.
constexpr const char* snapChildVariable = "CORVANE_SCRIPT_SNAP_CHILD";
// Carries the id of the window that the parent made, as decimal text.
constexpr const char* windowIdVariable = "CORVANE_SCRIPT_SNAP_WINDOW";
// These have no alpha part. Both sides of the comparison go through QColor::name(), which leaves
// alpha out, so this one reads "#3366cc".
constexpr QRgb background = 0x3366cc;
constexpr QRgb windowColour = 0xcc3366;

// The picture's size and the colour at its centre; "none" without one.
std::string described(const CRVSnapCommand::Taken& content)
{
    if (!content) return "none";
    const auto* image = std::get_if<QImage>(&*content);
    if (!image) return "no picture";
    return std::to_string(image->width()) + "x" + std::to_string(image->height()) + " " +
           QColor(image->pixel(image->width() / 2, image->height() / 2)).name().toStdString();
}

TEST(ScriptSnapSourcesChild, ScreensAndWindowsAreTakenFromTheServer)
{
    if (qEnvironmentVariableIsEmpty(snapChildVariable)) GTEST_SKIP() << "run by ScriptSnapSourcesTest";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(QGuiApplication::primaryScreen());
    const ScriptSnapSources sources = ScriptSnapSources::standard();
    const QString window = qEnvironmentVariable(windowIdVariable);
    // The centre of the screen is the pixel 320, 240. The parent's window covers x 100 to 299 and
    // y 50 to 149, so the centre shows the background and not the window.
    const std::string wholeScreen = "640x480 " + QColor(background).name().toStdString();
    const std::string wholeWindow = "200x100 " + QColor(windowColour).name().toStdString();

    // The unknown screen comes with a text as well and must still give nothing: the text is no
    // substitute for a screen that is not found. The window title with the wrong application shows
    // that both must match.
    const struct {
        const char* name;
        ScriptArguments arguments;
        std::string content;
    } cases[] = {
        {"main screen", {{"ScreenName", "mainscreen"}}, wholeScreen},
        {"screen by its name", {{"ScreenName", QGuiApplication::primaryScreen()->name()}}, wholeScreen},
        {"no such screen", {{"ScreenName", "nowhere"}, {"Text", "x"}}, "none"},
        {"window by id", {{"WindowId", window}}, wholeWindow},
        {"window by title and application", {{"WindowName", "Script target"}, {"ProcessName", "Target"}}, wholeWindow},
        {"title of another application", {{"WindowName", "Script target"}, {"ProcessName", "Other"}}, "none"},
        {"id of no window", {{"WindowId", "4294967295"}}, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(described(CRVSnapCommand::snap(c.arguments, sources)), c.content);
    }
}

// Runs the child test above in a process of its own, since Qt ties an application to one display
// when it starts.
TEST(ScriptSnapSourcesTest, ScreensAndWindowsAreTakenFromTheServer)
{
    testing::VirtualDisplay display("640x480x24");
    ASSERT_TRUE(display.ready());
    display.run("xsetroot", {"-solid", QColor(background).name()});
    testing::X11ClientWindows windows(display.name().toStdString());
    ASSERT_TRUE(windows.ready());
    const xcb_window_t window =
        windows.make({.x = 100, .y = 50, .width = 200, .height = 100, .colour = windowColour,
                      .netName = "Script target", .wmClass = "Target", .withWmState = true});
    // xcb keeps requests in a buffer, so without the flush the child could look for a window that
    // the server has not heard of.
    xcb_flush(windows.connection());

    qputenv(windowIdVariable, QByteArray::number(window));
    const auto run = testing::runChildTestOnDisplay(display, snapChildVariable,
                                                    "ScriptSnapSourcesChild.ScreensAndWindowsAreTakenFromTheServer", 60000);
    // The variable is set in this process for the child to inherit, and is taken back so that
    // later tests do not see it.
    qunsetenv(windowIdVariable);
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

} // namespace
} // namespace corvane
