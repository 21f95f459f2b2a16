/*
 * Drives SnapshotToolbarMenuProvider through its toolbar menu and checks which items show and
 * which commands they send. The first fixture backs the sources with lambdas over its own members,
 * emits aboutToShow to fill the menu and reads the result through the title helpers. Triggered
 * items end in SourceCommandsLog, which keeps them in order. Device lists arrive from worker
 * threads, so their tests must run the event loop until a group shows. The second fixture uses the
 * standard sources with a shell script as adb, found through the SDK location preference, which
 * both fixtures reset on teardown.
 */
#include "Corvane/presets/SnapshotToolbarMenuProvider.h"
#include "Corvane/services/ActionTarget.h"
#include "Corvane/services/Preference.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace corvane {
namespace {

struct SentSourceCommand {
    QString action;
    QVariant data;
    QString title;
};

// The editor as the menu sees it: every command written down with what its item carried.
class SourceCommandsLog : public QObject, public ActionTarget {
public:
    // Reports true for every command. A sender that is no QAction is still logged, with an invalid
    // QVariant and a null title, so the count in `sent` stays right.
    bool sendAction(const QString& action, QObject* sender) override
    {
        const auto* item = qobject_cast<const QAction*>(sender);
        sent.push_back({action, item ? item->data() : QVariant(), item ? item->text() : QString()});
        return true;
    }
    std::vector<SentSourceCommand> sent;
};

// What a menu shows, separators as "-", hidden items left out.
QStringList shownTitles(const QMenu& menu)
{
    // Titles are the raw QAction text, so an escaped ampersand reads as "&&" here.
    QStringList titles;
    for (const QAction* item : menu.actions())
        if (item->isVisible()) titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return titles;
}

// Finds the first direct item with exactly this text, hidden ones included; submenus are not
// searched. Gives null when there is none.
QAction* itemOf(const QMenu& menu, const QString& title)
{
    for (QAction* item : menu.actions())
        if (item->text() == title) return item;
    return nullptr;
}

// Null means either no such item or an item without a submenu. A hidden group is still found, so
// whether a group shows has to be checked with shownTitles.
QMenu* submenuOf(const QMenu& menu, const QString& title)
{
    QAction* item = itemOf(menu, title);
    return item ? item->menu() : nullptr;
}

WindowInfo window(std::uint32_t id, const char* name, const char* application)
{
    return {id, name, QRect(0, 0, 10, 10), application};
}

// A gate a fill waits at until the test opens it.
class FillGate {
public:
    // A test that failed before opening it leaves no fill waiting for ever.
    ~FillGate() { open(); }
    void wait()
    {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wake-ups and a gate opened earlier, in which case the wait
        // returns at once.
        opened_.wait(lock, [this] { return open_; });
    }
    void open()
    {
        {
            // The flag changes under the mutex so that a waiter between testing it and falling
            // asleep cannot miss the notification.
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class SnapshotSourcesMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambdas capture the fixture and not its values, so a test can change `screens` or
        // `windows` between openings and the next opening lists the new ones.
        sources.checkScreenCapturePermission = [this] { ++permissionChecks; };
        sources.screens = [this] { return screens; };
        sources.onScreenWindows = [this] { return windows; };
    }
    // The preference is reached through a static call and outlives the fixture; left set, one
    // test's SDK folder would show up in the next test's environment.
    void TearDown() override { Preferences::androidSDKLocation().setValue(QString()); }

    // The menu as it shows once it opened and its fills came back.
    QMenu& open()
    {
        // Made at the first opening and kept, so a test can set its sources beforehand, and later
        // calls open the same menu again.
        if (!provider) provider = ToolbarMenuProvider::make<SnapshotToolbarMenuProvider>(&editor, sources);
        // Emitting the signal stands for an opening without putting a menu on screen. Screens and
        // windows can be read once it returns; device groups still have to be waited for.
        emit provider->toolbarMenu()->aboutToShow();
        return *provider->toolbarMenu();
    }

    SnapshotSources sources;
    std::vector<ScreenSource> screens{{QStringLiteral("Left"), 71}};
    std::vector<WindowInfo> windows;
    int permissionChecks = 0;
    SourceCommandsLog editor;
    // Declared last and so destroyed first, while the editor it points to and the members the
    // lambdas read still exist.
    std::unique_ptr<SnapshotToolbarMenuProvider> provider;
};

TEST_F(SnapshotSourcesMenu, TheTopLevelHasItsFixedOrderAndTheDeviceGroupsWaitHidden)
{
    windows = {window(1, "Notes", "Editor")};
    provider = ToolbarMenuProvider::make<SnapshotToolbarMenuProvider>(&editor, sources);
    EXPECT_EQ(provider->toolbarMenu()->objectName(), "snapshotMenu");
    EXPECT_TRUE(provider->toolbarMenu()->actions().isEmpty()) << "nothing is listed before the menu opens";

    const QMenu& menu = open();
    EXPECT_EQ(shownTitles(menu), QStringList({"Screens", "Windows", "-", "Record…", "-", "From pasteboard"}));
    QStringList groups;
    // Walks hidden items too, unlike shownTitles above, which proves that the three device groups
    // already exist in their final places.
    for (const QAction* item : menu.actions())
        if (item->menu()) groups << item->text();
    EXPECT_EQ(groups, QStringList({"Screens", "Windows", "Devices", "Simulator Devices", "Android Devices"}));
    // The title ends in the single character U+2026, not in three full stops.
    EXPECT_EQ(itemOf(menu, "Record…")->text().back(), QChar(0x2026));
    EXPECT_EQ(permissionChecks, 1);
}

TEST_F(SnapshotSourcesMenu, ScreensOfferAllOnlyWhenThereAreTwoOrMore)
{
    const ScreenSource left{QStringLiteral("Left"), 71};
    const ScreenSource right{QStringLiteral("Right"), std::nullopt};
    const struct {
        std::vector<ScreenSource> screens;
        QStringList shown; // empty: no "Screens" group
    } cases[] = {
        {{}, {}},
        {{left}, {"Left"}},
        {{left, right}, {"All", "-", "Left", "Right"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.join(' ').toStdString());
        // The same menu is opened again for each case, so the items of the previous one must go:
        // the third opening replaces a group holding just "Left" by one with four entries.
        screens = c.screens;
        const QMenu* group = submenuOf(open(), "Screens");
        if (c.shown.isEmpty()) {
            EXPECT_EQ(group, nullptr);
            continue;
        }
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(shownTitles(*group), c.shown);
    }
}

TEST_F(SnapshotSourcesMenu, WindowsAreGroupedByApplicationInByteOrderAndKeepTheirListOrder)
{
    // "Beta" comes first and fourth in the list, yet gives one group. By first byte the order is A
    // (0x41), B (0x42), Z (0x5A), a (0x61), which puts "alpha" after "Zeta".
    windows = {window(11, "Draft", "Beta"), window(12, "Log", "alpha"), window(13, "Main", "Alpha"),
               window(14, "Notes", "Beta"), window(15, "Tom & Jerry", "Zeta")};
    const QMenu* group = submenuOf(open(), "Windows");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(shownTitles(*group), QStringList({"Alpha", "Beta", "Zeta", "alpha"})) << "capitals before small letters";
    const QMenu* beta = submenuOf(*group, "Beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(shownTitles(*beta), QStringList({"Draft", "Notes"}));
    // An ampersand is shown, not taken as the mark of a shortcut letter.
    EXPECT_EQ(shownTitles(*submenuOf(*group, "Zeta")), QStringList({"Tom && Jerry"}));

    // Without windows the group is absent altogether, whereas an empty device group exists but is
    // hidden.
    windows.clear();
    EXPECT_EQ(submenuOf(open(), "Windows"), nullptr);
}

TEST_F(SnapshotSourcesMenu, EachItemSendsItsCommandWithTheSourceItCarries)
{
    // Two screens, because "All" is not offered for one, and its lookup would then give null.
    screens = {{QStringLiteral("Left"), 71}, {QStringLiteral("Right"), 72}};
    // The id needs more than 16 bits: cut to 16 it would come back as 5.
    windows = {window(0x2a00005, "Notes", "Editor")};
    const QMenu& menu = open();
    itemOf(*submenuOf(menu, "Screens"), "All")->trigger();
    itemOf(*submenuOf(menu, "Screens"), "Right")->trigger();
    itemOf(*submenuOf(*submenuOf(menu, "Windows"), "Editor"), "Notes")->trigger();
    itemOf(menu, "Record…")->trigger();
    itemOf(menu, "From pasteboard")->trigger();
    // Goes past the menu items and adds the sixth command after the five triggered ones.
    provider->primaryAction();

    ASSERT_EQ(editor.sent.size(), 6u);
    EXPECT_EQ(editor.sent[0].action, "snapshotAllScreens:");
    EXPECT_EQ(editor.sent[1].action, "snapshotFromScreen:");
    // Checked first because value() on a variant that cannot convert returns a default-made
    // ScreenSource instead of failing.
    ASSERT_TRUE(editor.sent[1].data.canConvert<ScreenSource>());
    EXPECT_EQ(editor.sent[1].data.value<ScreenSource>().displayId, 72u);
    EXPECT_EQ(editor.sent[2].action, "snapshotFromWindow:");
    EXPECT_EQ(editor.sent[2].data.toUInt(), 0x2a00005u);
    EXPECT_EQ(editor.sent[3].action, "newRecord:");
    EXPECT_EQ(editor.sent[4].action, "fromPasteboard:");
    EXPECT_EQ(editor.sent[5].action, "selectPartOnScreen:");
}

// The device lists come back from their worker threads while the menu is open; an empty list
// leaves its group hidden.
TEST_F(SnapshotSourcesMenu, DeviceGroupsAppearWhenTheirListsComeBackWithSomething)
{
    sources.captureDeviceNames = [] { return std::vector<std::string>{}; };
    sources.simulatorDevices = [] {
        return std::vector<wren::SimulatorDevice>{{"8A1B", "Phone 15", true}, {"9C2D", "Tablet", true}};
    };
    // The Android source runs on a worker thread while this test reads the vector, so both sides
    // take the lock.
    std::mutex envMutex;
    std::vector<wren::Command::Environment> environments;
    sources.androidDevices = [&](const wren::Command::Environment& env) {
        const std::lock_guard lock(envMutex);
        environments.push_back(env);
        return std::vector<wren::AndroidDevice>{{"emulator-5554", "Pixel_7"}};
    };
    const QMenu& menu = open();
    ASSERT_TRUE(testing::waitFor([&] { return shownTitles(menu).contains("Android Devices"); }));
    ASSERT_TRUE(testing::waitFor([&] { return shownTitles(menu).contains("Simulator Devices"); }));
    // An absence cannot be waited for, so the empty list gets another 50 ms in which it could
    // wrongly show its group.
    testing::runEvents(50);
    EXPECT_FALSE(shownTitles(menu).contains("Devices")) << "no capture device: its group stays hidden";
    // The groups keep their order whichever list came back first.
    EXPECT_EQ(shownTitles(menu).indexOf("Simulator Devices") + 1, shownTitles(menu).indexOf("Android Devices"));
    EXPECT_EQ(shownTitles(*submenuOf(menu, "Simulator Devices")), QStringList({"Phone 15", "Tablet"}));

    // The title comes from the device's name and the data from its identifier: "Tablet" has to
    // send "9C2D".
    itemOf(*submenuOf(menu, "Simulator Devices"), "Tablet")->trigger();
    itemOf(*submenuOf(menu, "Android Devices"), "Pixel_7")->trigger();
    ASSERT_EQ(editor.sent.size(), 2u);
    EXPECT_EQ(editor.sent[0].action, "snapshotFromSimulatorDevice:");
    EXPECT_EQ(editor.sent[0].data.toString(), "9C2D");
    EXPECT_EQ(editor.sent[1].action, "snapshotFromAndroidDevice:");
    EXPECT_EQ(editor.sent[1].data.toString(), "emulator-5554");

    // The bridge's environment: nothing at all without an SDK folder, else only the folder.
    Preferences::androidSDKLocation().setValue(QStringLiteral("/opt/Android SDK"));
    open();
    ASSERT_TRUE(testing::waitFor([&] {
        const std::lock_guard lock(envMutex);
        // Each opening asks once, so entry 0 belongs to the opening without a folder and entry 1
        // to the one after the preference was set.
        return environments.size() == 2;
    }));
    EXPECT_TRUE(environments[0].empty());
    EXPECT_EQ(environments[1], (wren::Command::Environment{{"AndroidSDKPath", "/opt/Android SDK"}}));
}

TEST_F(SnapshotSourcesMenu, AFillOfAnEarlierOpeningAddsNothingToTheMenuShownNow)
{
    FillGate firstFill;
    std::atomic<int> fills = 0;
    std::atomic<bool> firstFillReturned = false;
    sources.captureDeviceNames = [&] {
        // The atomic increment hands each fill its own number, so exactly one of them gets 1 and
        // waits.
        if (++fills == 1) {
            firstFill.wait();
            firstFillReturned = true;
            return std::vector<std::string>{"Earlier camera"};
        }
        return std::vector<std::string>{"Current camera"};
    };
    open(); // the first fill waits at the gate: opening did not
    // The second opening's fill must not be the one that reaches the gate first.
    ASSERT_TRUE(testing::waitFor([&] { return fills.load() == 1; }));
    const QMenu& menu = open();
    // The second fill gets through while the first is still blocked, so neither waits for the
    // other.
    ASSERT_TRUE(testing::waitFor([&] { return shownTitles(menu).contains("Devices"); }));
    firstFill.open();
    ASSERT_TRUE(testing::waitFor([&] { return firstFillReturned.load(); }));
    // The flag is set just before the source returns, so the late list still needs time to reach
    // the main thread. Only then does the comparison below prove that it was dropped.
    testing::runEvents(100);
    EXPECT_EQ(shownTitles(*submenuOf(menu, "Devices")), QStringList({"Current camera"}));
    EXPECT_EQ(permissionChecks, 2) << "the permission is checked at each opening";
}

// The standard sources with a stand-in debug bridge in an SDK folder whose path holds a blank,
// found through the user's "AndroidSDKLocation". It lists one device, after `delay` seconds.
class SourcesMenuWithDebugBridge : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The provider is null when a test ended before popUp().
        if (provider) provider->toolbarMenu()->close();
        Preferences::androidSDKLocation().setValue(QString());
    }

    void installBridge(int delay)
    {
        const QString tools = folder.filePath("Android SDK/platform-tools");
        ASSERT_TRUE(QDir().mkpath(tools));
        QFile adb(tools + "/adb");
        ASSERT_TRUE(adb.open(QIODevice::WriteOnly));
        // Answers `devices -l` alone and exits with 1 for other arguments. arg() replaces %1 with
        // the delay and leaves the shell's $1 and $2 as they are.
        adb.write(QStringLiteral("#!/bin/sh\n"
                                 "[ \"$1\" = devices ] && [ \"$2\" = -l ] || exit 1\n"
                                 "sleep %1\n"
                                 "echo 'List of devices attached'\n"
                                 "echo 'emulator-5554 device product:sdk model:Pixel_7 device:emu64 transport_id:1'\n")
                      .arg(delay)
                      .toUtf8());
        // Closed before anything runs it: the text must be flushed, and Linux refuses to execute a
        // file that is open for writing.
        adb.close();
        adb.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Preferences::androidSDKLocation().setValue(folder.filePath("Android SDK"));
    }

    // The menu, opened as the toolbar opens it.
    QMenu& popUp()
    {
        provider = ToolbarMenuProvider::make<SnapshotToolbarMenuProvider>(&editor, SnapshotSources::standard(nullptr));
        QMenu& menu = *provider->toolbarMenu();
        // popup() emits aboutToShow itself and returns at once, unlike exec(), so the test can go
        // on running events.
        menu.popup(QPoint(0, 0));
        return menu;
    }

    QTemporaryDir folder;
    SourceCommandsLog editor;
    std::unique_ptr<SnapshotToolbarMenuProvider> provider;
};

TEST_F(SourcesMenuWithDebugBridge, TheAndroidGroupAppearsWhileTheMenuIsOpen)
{
    installBridge(0);
    QMenu& menu = popUp();
    ASSERT_TRUE(menu.isVisible());
    ASSERT_TRUE(testing::waitFor([&] { return shownTitles(menu).contains("Android Devices"); }, 10000));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(shownTitles(*submenuOf(menu, "Android Devices")), QStringList({"Pixel_7"}));
    EXPECT_FALSE(shownTitles(menu).contains("Simulator Devices")) << "no simulator on this system";
    EXPECT_FALSE(shownTitles(menu).contains("Devices")) << "no phone to take as a screen on this system";
}

// A bridge that takes ten seconds to answer holds nothing up: the menu is open and its events
// are handled meanwhile, and the group comes once the answer does.
TEST_F(SourcesMenuWithDebugBridge, ASlowBridgeLeavesTheMenuResponsive)
{
    installBridge(10);
    QMenu& menu = popUp();
    ASSERT_TRUE(menu.isVisible());
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    // One second is well short of the script's ten, so the group must still be missing below. The
    // 20 ms timer could tick about 50 times in it; asking for 10 leaves room for a busy machine.
    testing::runEvents(1000);
    EXPECT_GE(ticks, 10) << "the event loop kept turning";
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(shownTitles(menu).contains("Android Devices")) << "not before the bridge answered";
    EXPECT_TRUE(testing::waitFor([&] { return shownTitles(menu).contains("Android Devices"); }, 20000));
}

} // namespace
} // namespace corvane
