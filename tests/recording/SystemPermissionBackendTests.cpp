// The desktop's own permission answers, read from the session the program runs in: a private X
// server, a Wayland session, a private sound server; and what the user is told to do.
#include "Corvane/recording/SystemPermissionBackend.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace corvane {
namespace {

using Permission = PermissionManager::Permission;
using Status = PermissionManager::AuthorizationStatus;

// Sets an environment variable for a scope and puts the earlier value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QString& value) : name_(name)
    {
        // Copied into a string before setenv() runs, because the pointer from getenv() may not
        // survive a change of the variable.
        if (const char* earlier = std::getenv(name)) earlier_ = earlier;
        ::setenv(name, value.toUtf8().constData(), 1);
    }
    // A variable that was unset is removed again instead of being left empty, as programs can tell
    // the two apart.
    ~ScopedVariable()
    {
        if (earlier_) ::setenv(name_, earlier_->c_str(), 1);
        else ::unsetenv(name_);
    }
    // A copy would put the earlier value back twice, the second time perhaps over a newer one.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> earlier_;
};

TEST(SystemPermissionBackend, ReadsTheSessionItRunsIn)
{
    // A server without the RECORD extension, so one session can give both answers: the screen can
    // be captured, input cannot.
    testing::VirtualDisplay display("640x480x24", {"-extension", "RECORD"});
    ASSERT_TRUE(display.ready());
    ScopedVariable server("DISPLAY", display.name());
    SystemPermissionBackend backend;
    {
        ScopedVariable session("XDG_SESSION_TYPE", "x11");
        EXPECT_EQ(backend.status(Permission::screenCapture), Status::authorized);
        EXPECT_EQ(backend.status(Permission::inputCapture), Status::denied) << "no RECORD";
        // Empty until the callback runs. No event loop turns before the check, so a late answer
        // would fail it.
        std::optional<bool> granted;
        backend.requestAccess(Permission::screenCapture, [&](bool answer) { granted = answer; });
        EXPECT_EQ(granted, true) << "a request probes again and answers at once";
    }
    // DISPLAY still names the working X server, so the denial follows from the session type alone.
    ScopedVariable session("XDG_SESSION_TYPE", "wayland");
    EXPECT_EQ(backend.status(Permission::screenCapture), Status::denied);
}

TEST(SystemPermissionBackend, TheMicrophoneIsThereWithASoundServer)
{
    // Lives until the end of the test, so the server is still running when the temporary backend
    // probes it.
    testing::PulseAudioServer server;
    ASSERT_TRUE(server.ready()) << server.log().toStdString();
    EXPECT_EQ(SystemPermissionBackend().status(Permission::audioCapture), Status::authorized);
}

TEST(SystemPermissionBackend, TheSettingsTellHowEachPermissionIsGrantedHere)
{
    std::vector<std::pair<QString, QString>> shown;
    // The function passed in receives the title and text, which lets the test collect them.
    SystemPermissionBackend backend([&](const QString& title, const QString& text) { shown.emplace_back(title, text); });
    const std::pair<Permission, const char*> cases[] = {{Permission::screenCapture, "X11"},
                                                        {Permission::inputCapture, "RECORD"},
                                                        {Permission::audioCapture, "PulseAudio"},
                                                        {Permission::videoCapture, "\"video\" group"}};
    for (const auto& [permission, hint] : cases) {
        SCOPED_TRACE(hint);
        // Cleared for each permission, so a size of 1 means this call showed exactly one message;
        // the assertion also guards front().
        shown.clear();
        backend.openSystemSettings(permission);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().first, PermissionManager::localizedName(permission));
        EXPECT_TRUE(shown.front().second.contains(QString::fromUtf8(hint)));
    }
}

} // namespace
} // namespace corvane
