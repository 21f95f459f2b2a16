/*
 * Checks the notification that tells of an exported file and whose "Open" action shows the file in
 * the file manager. A post travels over a private D-Bus bus to a fake notification server, which
 * records it; the test then sends the server's signals back and looks at what the fake file
 * manager was asked to show. Posts are finished when the call returns, whereas signals arrive
 * later, so the tests wait for their effect. The fakes have to be on the bus before the
 * UserNotification is made, and identifiers follow from the number of posts the server has seen.
 */
#include "Corvane/services/UserNotification.h"
#include "tests/app/FakeDesktopServices.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace corvane {
namespace {

using testing::FakeDesktop;
using testing::FakeFileManager;
using testing::FakeNotificationServer;

// A private bus with the two fake services, answering from a thread of their own so that the
// application's blocking calls from the test's thread get their replies.
class UserNotificationTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(bus.ready());
        // The fakes and the notification get connections of their own, as separate programs on the
        // bus would.
        ASSERT_TRUE(fake.publish(bus.connect()));
        notification = std::make_unique<UserNotification>(bus.connect());
    }
    void TearDown() override
    {
        // The application's side goes first, while the bus and the services it talks to are still
        // there.
        notification.reset();
    }

    // Sends one of the server's signals from the connection given, the server's by default.
    void sendSignal(const QString& name, const QVariantList& arguments, std::optional<QDBusConnection> from = {})
    {
        // Path and interface are those of the desktop notification standard; a signal under others
        // would not count as the server's.
        auto message = QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications", name);
        message.setArguments(arguments);
        // A true result means that the message was queued, not that it has been received.
        ASSERT_TRUE(from.value_or(desktop).send(message));
    }
    // The identifier stays a uint up to the message, because D-Bus types are part of the signature
    // and a signed number would give another one.
    void invoke(uint id, const QString& action) { sendSignal("ActionInvoked", {id, action}); }

    // Posts a notification and returns the identifier it has on the server. The fake counts up
    // from 41, so with no earlier call the result is 41, and with one it is 42.
    uint post(const QString& path)
    {
        const auto before = server.calls().size();
        notification->notifyUserForFileAvailability("Exportation", "Your exported file is available.",
                                                    QUrl::fromLocalFile(path));
        // Checked straight after the call, without running events: the post has to wait for the
        // server to take it.
        EXPECT_EQ(server.calls().size(), before + 1);
        return 41 + uint(before);
    }

    // The order of these members matters: the references below are bound to parts of fake, and
    // destruction runs backwards, so the bus goes last.
    testing::PrivateSessionBus bus;
    FakeDesktop fake;
    QDBusConnection& desktop = fake.connection;
    FakeNotificationServer& server = fake.server;
    FakeFileManager& fileManager = fake.fileManager;
    std::unique_ptr<UserNotification> notification;
};

TEST_F(UserNotificationTest, PostsTitleBodyAndTheOpenActionWithItsOwnIdentifier)
{
    const uint first = post("/tmp/first.mov");
    const uint second = post("/tmp/second.mov");

    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].appName, "Corvane");
    EXPECT_EQ(calls[0].summary, "Exportation");
    EXPECT_EQ(calls[0].body, "Your exported file is available.");
    // The list alternates keys and titles. "default" stands for a click on the body, so its title
    // is empty.
    EXPECT_EQ(calls[0].actions, (QStringList{"default", "", "fileOpenAction", "Open"}));
    EXPECT_EQ(calls[0].hints.value("category"), "transfer.complete");

    const auto firstInfo = notification->userInfo(first);
    const auto secondInfo = notification->userInfo(second);
    ASSERT_TRUE(firstInfo && secondInfo);
    EXPECT_EQ(firstInfo->value("fileUrl"), "file:///tmp/first.mov");
    // The identifier has to parse as a UUID, and two posts must not share one.
    EXPECT_EQ(QUuid::fromString(firstInfo->value("identifier").toString()).isNull(), false);
    EXPECT_NE(firstInfo->value("identifier"), secondInfo->value("identifier"));
}

TEST_F(UserNotificationTest, OpenActionRevealsExactlyTheFile)
{
    const QString path = "/tmp/some folder/movie été.mp4";
    const uint id = post(path);
    invoke(id, "fileOpenAction");
    ASSERT_TRUE(testing::waitFor([&] { return !fileManager.shown().empty(); }, 5000));
    // One request with one URL: the file is neither shown twice nor shown along with others.
    EXPECT_EQ(fileManager.shown(), (std::vector<QStringList>{{QUrl::fromLocalFile(path).toEncoded()}}));
    // Spells the encoding out: the space becomes %20 and each é its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(fileManager.shown().front().front(), "file:///tmp/some%20folder/movie%20%C3%A9t%C3%A9.mp4");
}

// Each case sends something that must be ignored, then the "Open" action of another
// notification; as signals arrive in order, only that file may have been revealed.
TEST_F(UserNotificationTest, OnlyTheOpenActionOfItsOwnNotificationsRevealsAFile)
{
    struct Case {
        const char* name;
        std::function<void(UserNotificationTest&, uint ignored)> send;
    };
    const std::vector<Case> cases{
        {"a click on the body", [](auto& test, uint id) { test.invoke(id, "default"); }},
        {"a dismissal", [](auto& test, uint id) { test.sendSignal("NotificationClosed", {id, 2u}); }},
        {"an action after the dismissal",
         [](auto& test, uint id) {
             // The closing has to make the instance forget the file, so that the action, otherwise
             // valid, finds nothing to show.
             test.sendSignal("NotificationClosed", {id, 2u});
             test.invoke(id, "fileOpenAction");
         }},
        {"another program's notification", [](auto& test, uint id) { test.invoke(id + 1000, "fileOpenAction"); }},
        {"a sender that is not the server",
         [](auto& test, uint id) {
             // Path, name and arguments are those of a real action; only the sending connection
             // differs, so the sender has to be checked too.
             test.sendSignal("ActionInvoked", {id, QString("fileOpenAction")}, test.bus.connect());
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The fake keeps its requests through all the cases, so each one counts from where the
        // last ended.
        const auto before = fileManager.shown().size();
        const uint ignored = post("/tmp/ignored.mov");
        const uint control = post("/tmp/control.mov");
        testCase.send(*this, ignored);
        invoke(control, "fileOpenAction");
        ASSERT_TRUE(testing::waitFor([&] { return fileManager.shown().size() > before; }, 5000));
        // Gives a wrongly accepted signal time to add a second request, which the size check would
        // then catch.
        testing::runEvents(50);
        const auto shown = fileManager.shown();
        EXPECT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back(), QStringList{"file:///tmp/control.mov"});
    }
}

// The application makes the shared instance at launch, possibly from another thread: from then
// on it answers its notifications, in the main thread.
TEST_F(UserNotificationTest, SharedInstanceAnswersFromTheMomentItIsMade)
{
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8().constData(), 1);
    // The address set above has to be in the environment before the call of shared() below,
    // because that leads the instance to the private bus.
    UserNotification* shared = nullptr;
    // This thread runs no event loop and has ended after the join. An object that still belonged
    // to it would never handle a signal, hence the check of its thread below.
    std::thread launch([&] { shared = &UserNotification::shared(); });
    launch.join();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->thread(), QCoreApplication::instance()->thread());

    shared->notifyUserForFileAvailability("Exportation", "Your exported file is available.",
                                          QUrl::fromLocalFile("/tmp/shared.mov"));
    ASSERT_EQ(server.calls().size(), 1u);
    // The first post to a fresh fake server has the identifier 41.
    invoke(41, "fileOpenAction");
    ASSERT_TRUE(testing::waitFor([&] { return !fileManager.shown().empty(); }, 5000));
    EXPECT_EQ(fileManager.shown().front(), QStringList{"file:///tmp/shared.mov"});
}

TEST_F(UserNotificationTest, FailedPostsAreLogged)
{
    // Gives up the service's name while the bus stays up: the session can be reached, but nobody
    // offers notifications.
    desktop.unregisterService("org.freedesktop.Notifications");
    const QString noServerLine = "notifyUserForFileAvailability(title:body:file:):";
    {
        testing::CapturedLog log(wren::LogLevel::error);
        notification->notifyUserForFileAvailability("Exportation", "body", QUrl::fromLocalFile("/tmp/a.mov"));
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_TRUE(log.errors().front().starts_with(noServerLine.toStdString()));
        EXPECT_TRUE(log.containsError("error : The desktop does not offer this service."));
    }
    {
        // A connection that never came about: the post has to be logged with a reason of its own,
        // different from that of a missing server.
        UserNotification offline(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "corvane-no-bus"));
        testing::CapturedLog log(wren::LogLevel::error);
        offline.notifyUserForFileAvailability("Exportation", "body", QUrl::fromLocalFile("/tmp/a.mov"));
        EXPECT_TRUE(log.containsError("error : The desktop session cannot be reached."));
    }
    // Comes after the block, so the UserNotification that uses the connection is destroyed before
    // its name is released.
    QDBusConnection::disconnectFromBus("corvane-no-bus");
}

} // namespace
} // namespace corvane
