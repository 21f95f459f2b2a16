// The permissions window over a fake desktop: what each row shows and offers, the title and
// height of the list, the ways the window ends, the box that silences it, and rows that follow
// changes of the permissions.
#include "Corvane/recording/AuthorizationLabel.h"
#include "Corvane/recording/PermissionCollectionViewItem.h"
#include "Corvane/recording/PermissionManagerContentViewController.h"
#include "Corvane/recording/PermissionManagerViewController.h"
#include "Corvane/recording/PermissionManagerWindowController.h"
#include "Corvane/services/NotificationNames.h"
#include "Corvane/services/TipsAlert.h"
#include "platform/system/DefaultsStore.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakePermissionBackend.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace corvane {
namespace {

using Permission = PermissionManager::Permission;
using Status = PermissionManager::AuthorizationStatus;

const std::vector<Permission> allFour{Permission::inputCapture, Permission::screenCapture, Permission::audioCapture,
                                      Permission::videoCapture};

// A desktop whose prompt the user answers.
class AnsweringBackend : public testing::FakePermissionBackend {
public:
    // While this is empty, a request leaves the statuses as the test set them.
    std::optional<Status> answer;

    // The answer is stored before the base class takes over the request, so anything that reads
    // the status from then on, the completion included, finds the new one.
    void requestAccess(Permission permission, std::function<void(bool)> completion) override
    {
        if (answer) statuses[permission] = *answer;
        FakePermissionBackend::requestAccess(permission, std::move(completion));
    }
};

class PermissionsWindowTest : public ::testing::Test {
protected:
    // A tick left in the defaults store would keep the window from showing at all, so the key is
    // cleared before each test and again after it.
    void SetUp() override { ASSERT_TRUE(DefaultsStore::standard().removeObject(TipsAlert::defaultsKey)); }
    void TearDown() override { DefaultsStore::standard().removeObject(TipsAlert::defaultsKey); }

    // The modal window shown by `show`, given to `act` from inside its loop.
    void showModal(const std::vector<Permission>& permissions,
                   const std::function<void(PermissionManagerWindowController&)>& act)
    {
        // The timer has to be armed before show, which blocks in the window's own loop; the
        // callback then runs inside that loop. A failed assertion leaves only the lambda, so act
        // is skipped and the caller has to notice that by itself.
        QTimer::singleShot(0, [act] {
            auto* window = qobject_cast<PermissionManagerWindowController*>(QApplication::activeModalWidget());
            ASSERT_TRUE(window) << "the window is modal while show runs";
            EXPECT_TRUE(window->isVisible());
            act(*window);
        });
        // The callback notes whether a modal window is still up at the moment the quit is asked
        // for.
        PermissionManagerWindowController::show(permissions, nullptr, manager, [this] {
            quitsSeenWithWindowUp.push_back(QApplication::activeModalWidget() != nullptr);
        });
    }

    // Declared before the manager, whose initializer reads it; members are built in the order of
    // declaration.
    std::shared_ptr<AnsweringBackend> backend = std::make_shared<AnsweringBackend>();
    PermissionManager manager{backend};
    // One entry for each quit, true if a modal window was still up; empty means that no quit came.
    std::vector<bool> quitsSeenWithWindowUp;
};

TEST_F(PermissionsWindowTest, EachRowShowsTheStatusAndTheButtonThatHelps)
{
    enum class Button { none, grant, settings };
    struct Case {
        Permission permission;
        Status status;
        const char* word;
        Button button;
    };
    // The permissions differ in how they treat the same status. An undetermined input capture
    // reads "Denied" while an undetermined audio capture has a word of its own, and a denied
    // screen capture still offers the grant button where denied audio offers the settings.
    const Case cases[] = {
        {Permission::screenCapture, Status::authorized, "Authorized", Button::none},
        {Permission::screenCapture, Status::denied, "Denied", Button::grant},
        {Permission::inputCapture, Status::notDetermined, "Denied", Button::grant},
        {Permission::audioCapture, Status::notDetermined, "Not determinated", Button::grant},
        {Permission::audioCapture, Status::denied, "Denied", Button::settings},
        {Permission::videoCapture, Status::restricted, "Restricted", Button::settings},
        {Permission::videoCapture, Status::authorized, "Authorized", Button::none},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(PermissionManager::rawValue(test.permission).toStdString() + " " + test.word);
        // A new backend for each case starts with no recorded requests or opened settings. The
        // fixture's manager still holds the earlier backend, so the rows need a manager of their
        // own.
        backend = std::make_shared<AnsweringBackend>();
        PermissionManager rowsManager(backend);
        backend->statuses[test.permission] = test.status;
        PermissionManagerViewController list(rowsManager);
        list.permissions = {test.permission};
        list.reload();
        ASSERT_EQ(list.numberOfItems(), 1);
        PermissionCollectionViewItem& row = *list.item(0);
        EXPECT_EQ(row.objectName(), "PermisionItem");
        EXPECT_EQ(row.height(), 120);
        EXPECT_EQ(row.permissionNameTextField->text(), PermissionManager::localizedName(test.permission));
        EXPECT_FALSE(row.explainTextTextField->text().isEmpty());
        EXPECT_EQ(row.permissionStatusTextField->text(), test.word);
        const bool authorized = test.status == Status::authorized;
        // Only the presence of the authorized colour is compared; the other statuses must lack it.
        EXPECT_EQ(row.permissionStatusTextField->styleSheet().contains(
                      AuthorizationLabel::backgroundColor(Status::authorized).name()),
                  authorized)
            << "green for authorized, red otherwise";
        // The list is never shown, so isVisible would be false for both buttons. isHidden tells
        // whether the row itself hid the button.
        EXPECT_EQ(!row.grantButton->isHidden(), test.button == Button::grant);
        EXPECT_EQ(!row.openSystemSettingsButton->isHidden(), test.button == Button::settings);

        // Being hidden does not stop click() in Qt, so both buttons are pressed in every case, and
        // the checks below also demand that a button not offered does nothing.
        row.grantButton->click();
        row.openSystemSettingsButton->click();
        EXPECT_EQ(backend->requested.size(), test.button == Button::grant ? 1u : 0u);
        // A screen or input request that the desktop refuses leads to its settings too.
        const bool refusedGrant = test.button == Button::grant && test.status != Status::notDetermined;
        // The backend has no answer set, so a request changes no status. Denied screen capture
        // thus counts as a refused grant and expects its settings, undetermined input capture gets
        // there by the last term, and undetermined audio capture expects none.
        const bool toSettings = test.button == Button::settings || refusedGrant ||
                                (test.button == Button::grant && test.permission == Permission::inputCapture);
        // Comparing whole vectors also catches settings opened twice or for another permission.
        EXPECT_EQ(backend->settingsOpened, toSettings ? std::vector{test.permission} : std::vector<Permission>{});
    }
}

TEST_F(PermissionsWindowTest, TheTitleAndHeightFollowTheNumberOfPermissions)
{
    struct Case {
        std::vector<Permission> permissions;
        const char* title;
        int height;
    };
    // Each row adds 120, so four give 480. An empty list keeps the height of one row and the
    // singular title.
    const Case cases[] = {
        {{}, "Corvane needs this permission", 120},
        {{Permission::screenCapture}, "Corvane needs this permission", 120},
        {{Permission::screenCapture, Permission::audioCapture}, "Corvane needs these permissions", 240},
        {allFour, "Corvane needs these permissions", 480},
    };
    // One list serves all the cases, so reload has to replace the rows: if it added to them, the
    // last case would count 0 + 1 + 2 + 4 = 7 items instead of 4.
    PermissionManagerViewController list(manager);
    EXPECT_EQ(list.objectName(), "embededPermissionViewController");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.permissions.size());
        list.permissions = test.permissions;
        list.reload();
        EXPECT_EQ(list.titleLabel->text(), test.title);
        EXPECT_EQ(list.heightContraint, test.height);
        EXPECT_EQ(list.collectionView->height(), test.height);
        EXPECT_EQ(list.numberOfItems(), static_cast<int>(test.permissions.size()));
    }
}

TEST_F(PermissionsWindowTest, EveryEndingOfTheModalWindowEndsShowAndHidesIt)
{
    struct Case {
        const char* name;
        std::function<void(PermissionManagerWindowController&)> end;
        // Whether this ending must also call the quit callback; of the four, only the quit button
        // does.
        bool quits;
    };
    const Case cases[] = {
        {"close button", [](auto& window) { window.contentViewController()->closeButton->click(); }, false},
        {"quit button", [](auto& window) { window.contentViewController()->quitButton->click(); }, true},
        {"ForceApplicationQuit",
         [](auto&) {
             // Posted from inside the modal loop. The notification ends the window but must not
             // ask for a quit of its own.
             wren::NotificationCenter::defaultCenter().post(std::string(NotificationName::forceApplicationQuit));
         },
         false},
        {"close box", [](auto& window) { window.close(); }, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The cases share one fixture, so the quit of an earlier case must not count for this one.
        quitsSeenWithWindowUp.clear();
        // Shows that the ending really ran; without it, a window that never came up would pass the
        // checks for the three endings that do not quit.
        bool acted = false;
        showModal({Permission::screenCapture}, [&](PermissionManagerWindowController& window) {
            acted = true;
            test.end(window);
        });
        EXPECT_TRUE(acted);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "show returned with the window gone";
        EXPECT_TRUE(quitsSeenWithWindowUp.empty()) << "the quit is queued after the window's loop";
        testing::runEvents(20);
        // A single false means one quit, asked for when no modal window was left. The events run
        // just above are what let the queued call through.
        EXPECT_EQ(quitsSeenWithWindowUp, test.quits ? std::vector{false} : std::vector<bool>{});
    }
}

TEST_F(PermissionsWindowTest, NothingIsShownForAnEmptyListOrOnceSilenced)
{
    bool shown = false;
    // The timer repeats, so it also ticks inside a modal loop that show might open. It notes the
    // unwanted window and closes it, so the test fails instead of hanging.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* window = qobject_cast<PermissionManagerWindowController*>(QApplication::activeModalWidget())) {
            shown = true;
            window->close();
        }
    });
    guard.start(5);
    PermissionManagerWindowController::show({}, nullptr, manager);
    EXPECT_FALSE(shown);

    // The window is closed by its close box, not by its button, so the tick must be recorded on
    // that path as well.
    showModal({Permission::audioCapture}, [](PermissionManagerWindowController& window) {
        window.contentViewController()->dontShowAgainCheckBox->setChecked(true);
        window.close();
    });
    EXPECT_FALSE(TipsAlert::shouldPresent("PermissionManager")) << "the tick counts however the window ends";
    // The same list was shown a moment ago, so only the recorded tick can keep the window away
    // now.
    PermissionManagerWindowController::show({Permission::audioCapture}, nullptr, manager);
    EXPECT_FALSE(shown);
}

// A sheet outlives the call that shows it; the box ticked in it is read when it ends.
TEST_F(PermissionsWindowTest, ASheetKeepsItsControllerAndRecordsTheTickAtItsEnd)
{
    QWidget presenting;
    presenting.resize(800, 600);
    presenting.show();
    // With a presenting widget, show returns at once and the window blocks only that widget's
    // window, so the test can go on without a timer.
    PermissionManagerWindowController::show({Permission::screenCapture}, &presenting, manager);
    // A QPointer becomes null when its object is destroyed, which lets the test watch the sheet's
    // lifetime without owning it. Finding it through findChild also shows that it hangs below the
    // presenting widget.
    QPointer<PermissionManagerWindowController> sheet = presenting.findChild<PermissionManagerWindowController*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    testing::runEvents(20);
    ASSERT_TRUE(sheet) << "nothing drops the sheet before it ends";
    EXPECT_TRUE(TipsAlert::shouldPresent("PermissionManager"));

    sheet->contentViewController()->dontShowAgainCheckBox->setChecked(true);
    sheet->contentViewController()->closeButton->click();
    // The tick is on record by the time click() returns, before any further event runs.
    EXPECT_FALSE(TipsAlert::shouldPresent("PermissionManager"));
    // Deferred deletions wait for an event loop, and the test is not inside one here, so they are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull()) << "released once it has ended";
}

TEST_F(PermissionsWindowTest, RowsFollowAChangeOfThePermissionsOnTheMainThreadOnly)
{
    backend->statuses[Permission::audioCapture] = Status::notDetermined;
    PermissionManagerViewController list(manager);
    list.permissions = {Permission::audioCapture};
    list.reload();

    // A change posted from another thread reaches the rows only through the main loop.
    backend->statuses[Permission::audioCapture] = Status::denied;
    // Joining first means the post has already returned, so the old status seen next comes from a
    // change still waiting for the main loop, not from a thread that has yet to run.
    std::thread([] {
        wren::NotificationCenter::defaultCenter().post(std::string(NotificationName::permissionChangedNotification));
    }).join();
    EXPECT_EQ(list.item(0)->permissionStatusTextField->status, Status::notDetermined);
    testing::runEvents(20);
    EXPECT_EQ(list.item(0)->permissionStatusTextField->status, Status::denied);
    EXPECT_FALSE(list.item(0)->openSystemSettingsButton->isHidden());

    // Granting from the row itself rebuilds the rows while its button is still being clicked.
    backend->statuses[Permission::audioCapture] = Status::notDetermined;
    // The status was set straight in the backend and nothing was posted, so the rows have to be
    // told to read it again before the grant button is offered.
    list.refresh();
    backend->answer = Status::authorized;
    // Each line asks the list for the row anew, because a pointer taken before the click could
    // refer to a row that the rebuild has replaced.
    list.item(0)->grantButton->click();
    EXPECT_EQ(list.item(0)->permissionStatusTextField->status, Status::authorized);
    EXPECT_TRUE(list.item(0)->grantButton->isHidden());
    // Whatever the rebuild left queued runs here, while the list still exists.
    testing::runEvents(20);
}

} // namespace
} // namespace corvane
