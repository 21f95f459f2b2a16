// The permission manager over a fake desktop: which statuses it reads, when it shows the window,
// where a request leads, and where "PermissionChangedNotification" arrives.
#include "Corvane/recording/PermissionManager.h"
#include "Corvane/services/NotificationNames.h"
#include "commons/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

namespace corvane {
namespace {

using Permission = PermissionManager::Permission;
using Status = PermissionManager::AuthorizationStatus;

// A desktop held in maps: a test fills in the statuses and the outcome of requests, then reads
// from the two logs what the manager asked for.
class FakeBackend : public PermissionBackend {
public:
    std::map<Permission, Status> statuses;
    // What a request turns the status into; none leaves it.
    std::map<Permission, Status> afterRequest;
    std::vector<Permission> requested;
    std::vector<Permission> settingsOpened;
    bool answerOnAnotherThread = false;

    Status status(Permission permission) override
    {
        const auto found = statuses.find(permission);
        // A permission without an entry counts as not determined, so a new backend has nothing
        // decided.
        return found == statuses.end() ? Status::notDetermined : found->second;
    }
    void requestAccess(Permission permission, std::function<void(bool)> completion) override
    {
        requested.push_back(permission);
        // The status changes before the completion runs, so whoever reads it from there sees the
        // outcome.
        if (const auto after = afterRequest.find(permission); after != afterRequest.end())
            statuses[permission] = after->second;
        const bool granted = status(permission) == Status::authorized;
        // The thread is joined at once: the completion has run when requestAccess returns, and
        // only the thread it ran on differs.
        if (answerOnAnotherThread)
            std::thread([completion, granted] { completion(granted); }).join();
        else
            completion(granted);
    }
    void openSystemSettings(Permission permission) override { settingsOpened.push_back(permission); }
};

// A plain struct, so one test can make several with fresh logs. The manager's callback holds
// `this`, so a Fixture must stay where it was made, and `backend` must come before `manager`,
// which is built from it.
struct Fixture {
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    std::vector<std::vector<Permission>> windows;
    // Takes the place of the real window: it logs the list it was given and changes the statuses,
    // so a second read by the manager can be told from the first.
    PermissionManager manager{backend, [this](const std::vector<Permission>& shown, QWidget*) {
                                  windows.push_back(shown);
                                  // The user grants everything in the window.
                                  for (Permission permission : shown) backend->statuses[permission] = Status::authorized;
                              }};
};

// The order counts, since the list handed to the window is compared with this one as a whole.
const std::vector<Permission> all{Permission::inputCapture, Permission::screenCapture, Permission::audioCapture,
                                  Permission::videoCapture};

TEST(PermissionManager, ShowsTheWindowOnlyWhenAskedAndSomethingIsMissingThenReadsAgain)
{
    {
        Fixture f;
        EXPECT_TRUE(f.manager.authorizationStatuses({}, true).empty());
        EXPECT_TRUE(f.windows.empty()) << "an empty list shows nothing";
    }
    {
        Fixture f;
        for (Permission permission : all) f.backend->statuses[permission] = Status::authorized;
        const auto statuses = f.manager.authorizationStatuses(all, true);
        EXPECT_TRUE(f.windows.empty());
        EXPECT_EQ(statuses.size(), 4u);
    }
    {
        Fixture f;
        f.backend->statuses[Permission::screenCapture] = Status::denied;
        const auto statuses = f.manager.authorizationStatuses({Permission::screenCapture}, false);
        EXPECT_TRUE(f.windows.empty()) << "without the request flag";
        EXPECT_EQ(statuses.at(Permission::screenCapture), Status::denied);
    }
    {
        Fixture f;
        f.backend->statuses[Permission::audioCapture] = Status::authorized;
        // Audio is authorized and the other three are undetermined, so the window opens once.
        // Video then reads authorized only if the manager asks the backend again afterwards.
        const auto statuses = f.manager.authorizationStatuses(all, true);
        ASSERT_EQ(f.windows.size(), 1u);
        EXPECT_EQ(f.windows.front(), all) << "the whole list, not only what is missing";
        EXPECT_EQ(statuses.at(Permission::videoCapture), Status::authorized) << "read again after the window";
    }
}

TEST(PermissionManager, ScreenAndInputAreEitherAuthorizedOrDenied)
{
    Fixture f;
    // For screen and input, both an undetermined and a restricted status come out as denied; the
    // camera's restricted status passes through unchanged.
    f.backend->statuses[Permission::screenCapture] = Status::notDetermined;
    f.backend->statuses[Permission::inputCapture] = Status::restricted;
    f.backend->statuses[Permission::videoCapture] = Status::restricted;
    EXPECT_EQ(f.manager.authorizationStatus(Permission::screenCapture), Status::denied);
    EXPECT_EQ(f.manager.authorizationStatus(Permission::inputCapture), Status::denied);
    EXPECT_EQ(f.manager.authorizationStatus(Permission::videoCapture), Status::restricted);
}

TEST(PermissionManager, ARequestLeadsToTheSettingsWhereTheDesktopRefusesOrHasDecided)
{
    Fixture f;
    f.backend->statuses[Permission::screenCapture] = Status::denied;
    f.backend->afterRequest[Permission::inputCapture] = Status::authorized;
    f.backend->statuses[Permission::videoCapture] = Status::denied;
    // Screen is denied but still asked, stays denied for want of an `afterRequest` entry, and
    // leads to the settings. Input is undetermined, gets authorized by the request and needs no
    // settings. Video is already denied and goes to the settings without a request.
    f.manager.request(Permission::screenCapture);
    f.manager.request(Permission::inputCapture);
    f.manager.request(Permission::videoCapture);
    EXPECT_EQ(f.backend->requested, (std::vector{Permission::screenCapture, Permission::inputCapture}))
        << "a decided camera is not asked again";
    EXPECT_EQ(f.backend->settingsOpened, (std::vector{Permission::screenCapture, Permission::videoCapture}));
}

TEST(PermissionManager, TheChangeOfAnAnsweredRequestArrivesOnTheMainThread)
{
    // The suite's application: a second one would leave the process without any once it goes.
    QCoreApplication& application = *QCoreApplication::instance();
    Fixture f;
    // The completion runs off the main thread, so a notification posted straight from it would
    // record false below.
    f.backend->answerOnAnotherThread = true;
    f.backend->afterRequest[Permission::audioCapture] = Status::denied;
    std::vector<bool> onMainThread;
    auto& center = wren::NotificationCenter::defaultCenter();
    const auto token = center.observe(std::string(NotificationName::permissionChangedNotification),
                                      [&](const wren::Notification&) {
                                          onMainThread.push_back(QThread::currentThread() == application.thread());
                                      });
    f.manager.request(Permission::audioCapture);
    // Delivers what was queued for the main thread. The answering thread has already been joined,
    // so nothing can still be on its way from it.
    QCoreApplication::processEvents();
    // The default center outlives this test, while the observer refers to its local variables, so
    // it must not stay registered.
    center.removeObserver(token);
    // Comparing the whole vector checks the number of notifications as well as the thread.
    EXPECT_EQ(onMainThread, std::vector<bool>{true}) << "posted once, refused or not, on the main thread";
}

TEST(PermissionManager, TextsAndRawValues)
{
    EXPECT_EQ(PermissionManager::statusText(Status::notDetermined), "Not determinated");
    EXPECT_EQ(PermissionManager::statusText(Status::authorized), "Authorized");
    EXPECT_EQ(PermissionManager::rawValue(Permission::videoCapture), "videoCapture");
    EXPECT_EQ(PermissionManager::authorizationStatus(3), Status::authorized);
    // A number outside the known values, one past authorized or below zero, gives no status
    // instead of an invalid one.
    EXPECT_EQ(PermissionManager::authorizationStatus(4), std::nullopt);
    EXPECT_EQ(PermissionManager::authorizationStatus(-1), std::nullopt);
}

} // namespace
} // namespace corvane
