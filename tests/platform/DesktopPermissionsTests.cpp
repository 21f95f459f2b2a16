// The desktop's stand-ins for capture permissions, probed for real: private X servers with and
// without the capture extensions, a private sound server and none, camera folders.
#include "platform/capture/CameraNodes.h"
#include "platform/capture/DesktopPermissions.h"
#include "platform/capture/PulseSources.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/VirtualDisplay.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace corvane {
namespace {

// Passing std::nullopt describes a session that names no type, which differs from leaving the
// argument out: that means "x11".
X11Session sessionOn(const testing::VirtualDisplay& display, std::optional<std::string> sessionType = "x11")
{
    return {.displayName = display.name().toStdString(), .sessionType = std::move(sessionType)};
}

TEST(DesktopPermissions, TheXServerDecidesScreenCaptureAndInputMonitoring)
{
    struct Case {
        const char* name;
        QStringList serverArguments;
        bool screen, input;
    };
    // The X server's -extension option switches the named extension off. Each of the last two rows
    // removes one and expects only one answer to change, so the two capabilities are shown to
    // depend on different extensions.
    const Case cases[] = {
        {"a plain server", {}, true, true},
        {"without shared memory", {"-extension", "MIT-SHM"}, false, true},
        {"without RECORD", {"-extension", "RECORD"}, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Made anew in each round, as the extensions are fixed when the server starts.
        testing::VirtualDisplay display("640x480x24", test.serverArguments);
        ASSERT_TRUE(display.ready());
        EXPECT_EQ(screenCaptureAvailable(sessionOn(display)), test.screen);
        EXPECT_EQ(inputMonitoringAvailable(sessionOn(display)), test.input);
        EXPECT_FALSE(isWaylandSession(sessionOn(display)));
    }
}

TEST(DesktopPermissions, AWaylandSessionCapturesNothingWhileMereVariablesDoNotMatter)
{
    // A working X server is running throughout, so the refusals below can come only from the
    // session type, not from a failed connection.
    testing::VirtualDisplay display;
    ASSERT_TRUE(display.ready());
    EXPECT_TRUE(isWaylandSession(sessionOn(display, "wayland")));
    EXPECT_FALSE(screenCaptureAvailable(sessionOn(display, "wayland")));
    EXPECT_FALSE(inputMonitoringAvailable(sessionOn(display, "wayland")));

    // An X11 session that carries WAYLAND_DISPLAY from a nested compositor, or names no type.
    const char* previous = std::getenv("WAYLAND_DISPLAY");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    const std::string kept = previous ? previous : "";
    ::setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    EXPECT_TRUE(screenCaptureAvailable(sessionOn(display)));
    EXPECT_TRUE(screenCaptureAvailable(sessionOn(display, std::nullopt)));
    EXPECT_FALSE(isWaylandSession(sessionOn(display, std::nullopt)));
    // The environment belongs to the whole process, so later tests would see the change. An unset
    // variable is removed again, not set to an empty text.
    if (previous) ::setenv("WAYLAND_DISPLAY", kept.c_str(), 1);
    else ::unsetenv("WAYLAND_DISPLAY");

    EXPECT_FALSE(screenCaptureAvailable({.displayName = std::nullopt, .sessionType = "x11"})) << "no X server";
    EXPECT_FALSE(inputMonitoringAvailable({.displayName = ":9876", .sessionType = "x11"})) << "a server that is not there";
}

TEST(DesktopPermissions, TheMicrophoneNeedsASoundServerWithASource)
{
    {
        // The inner scope ends this server before the second half looks for sound without one.
        testing::PulseAudioServer server;
        ASSERT_TRUE(server.ready()) << server.log().toStdString();
        EXPECT_TRUE(hasPulseSources(std::chrono::milliseconds(5000))) << "the null sink's monitor";
    }
    // Stays empty, so the socket path built from it names nothing and the connection has no server
    // to reach.
    QTemporaryDir nowhere;
    const char* previous = std::getenv("PULSE_SERVER");
    const std::string kept = previous ? previous : "";
    ::setenv("PULSE_SERVER", ("unix:" + nowhere.filePath("native")).toUtf8().constData(), 1);
    EXPECT_FALSE(hasPulseSources(std::chrono::milliseconds(2000)));
    if (previous) ::setenv("PULSE_SERVER", kept.c_str(), 1);
    else ::unsetenv("PULSE_SERVER");
}

TEST(DesktopPermissions, CameraNodesTheUserMayOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.path().toStdString();
    EXPECT_TRUE(cameraNodesAccessible(path)) << "no camera: nothing to grant, nothing to ask for";

    std::ofstream(path + "/video0").put('\0');
    // A node of another kind without any rights: it must not count against the camera, so the
    // answer stays true while video0 can be opened.
    std::ofstream(path + "/vbi0").put('\0');
    ::chmod((path + "/vbi0").c_str(), 0);
    EXPECT_TRUE(cameraNodesAccessible(path));

    ::chmod((path + "/video0").c_str(), 0);
    // Root passes permission checks whatever the mode, so the last expectation cannot hold for it.
    // The skip comes this late so that the checks above still run.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser opens every node";
    EXPECT_FALSE(cameraNodesAccessible(path)) << "a node without the rights of the video group";
}

} // namespace
} // namespace corvane
