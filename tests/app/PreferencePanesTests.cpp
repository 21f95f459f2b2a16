#include "Corvane/preferences/GeneralPreferences.h"
#include "Corvane/preferences/LaunchAtLogin.h"
#include "Corvane/preferences/LocationPreferences.h"
#include "Corvane/preferences/UpdatePreferences.h"
#include "Corvane/services/Preference.h"
#include "Corvane/services/SoftwareUpdater.h"
#include "Corvane/services/TipsAlert.h"
#include "platform/system/DefaultsStore.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// Points XDG_CONFIG_HOME at a fresh folder while it lives; the defaults store keeps its own.
class AutostartHome {
public:
    // Members are initialised before the body runs, so the old value is saved and the folder
    // exists by the time the variable changes.
    AutostartHome() : saved_(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", home_.path().toUtf8()); }
    // The body runs before the members are destroyed, so the variable no longer names the folder
    // when QTemporaryDir removes it.
    ~AutostartHome() { qputenv("XDG_CONFIG_HOME", saved_); }
    QString entryPath() const { return home_.path() + "/autostart/com.wrenfold.Corvane.desktop"; }

private:
    QByteArray saved_;
    QTemporaryDir home_;
};

// A file that is missing or cannot be opened reads as empty, just like an empty one; tests that
// must tell them apart ask QFile::exists.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held but does not create its folder. A short write counts as failure.
bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

TEST(LaunchAtLoginTest, EnablingTwiceWritesOneEntryAndDisablingTwiceRemovesIt)
{
    const AutostartHome home;
    // Lives until the end of the test, so the last check covers the errors of all the calls,
    // including the removals that find nothing.
    const testing::CapturedLog log;
    EXPECT_FALSE(isAutoLaunchEnabled());
    setAutoLaunch(false); // nothing to remove
    EXPECT_FALSE(QFile::exists(home.entryPath()));

    setAutoLaunch(true);
    EXPECT_TRUE(isAutoLaunchEnabled());
    const QByteArray first = contents(home.entryPath());
    EXPECT_EQ(first, autostartEntry(QCoreApplication::applicationFilePath()).toUtf8());
    // The line break in front ties the match to the start of a line, so a key that merely ends in
    // Exec, such as TryExec, does not count.
    EXPECT_TRUE(first.contains("\nExec=")) << first.toStdString();
    setAutoLaunch(true);
    EXPECT_EQ(contents(home.entryPath()), first);
    // Looks at the whole folder, so a second entry or a leftover temporary file would show up too.
    EXPECT_EQ(QFileInfo(home.entryPath()).dir().entryList(QDir::Files), QStringList{"com.wrenfold.Corvane.desktop"});

    setAutoLaunch(false);
    EXPECT_FALSE(QFile::exists(home.entryPath()));
    EXPECT_FALSE(isAutoLaunchEnabled());
    setAutoLaunch(false);
    EXPECT_TRUE(log.errors().empty());
}

TEST(LaunchAtLoginTest, EntriesSwitchedOffByTheDesktopCountAsDisabledAndAreRewritten)
{
    const AutostartHome home;
    // The temporary home starts without an autostart folder, and writeFile cannot make one.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(home.entryPath()).path()));
    // Hidden=true and X-GNOME-Autostart-enabled=false each switch an entry off although the file
    // exists. The third case has blanks around the equals sign and a capital in the value, and
    // must read the same as the second.
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=corvane\n", true},
        {"[Desktop Entry]\nExec=corvane\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=corvane\nHidden = True\n", false},
        {"[Desktop Entry]\nExec=corvane\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=corvane\n[Desktop Action hide]\nHidden=true\n", true}, // another group's key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(writeFile(home.entryPath(), c.text));
        EXPECT_EQ(isAutoLaunchEnabled(), c.enabled);
        // Enabling must not stop at finding a file: in the three disabled cases that file has to
        // be rewritten before the entry counts as enabled.
        setAutoLaunch(true);
        EXPECT_TRUE(isAutoLaunchEnabled());
    }
}

TEST(LaunchAtLoginTest, AnUnwritableConfigFolderIsLogged)
{
    QTemporaryDir blocked;
    // A plain file stands where the config folder should be, so no folder can be made below it,
    // whatever rights the user running the test has.
    ASSERT_TRUE(writeFile(blocked.path() + "/file", "not a folder"));
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (blocked.path() + "/file").toUtf8());
    const testing::CapturedLog log;
    setAutoLaunch(true);
    qputenv("XDG_CONFIG_HOME", saved);
    // The message is compared whole, so a change to its wording has to be made here as well.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"cannot retreive shared login intems list."});
}

// The home member is constructed before SetUp runs, so the entry is already redirected when a test
// begins. The preference starts as false and its key is removed afterwards, because the store
// outlives the test.
class GeneralPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::launchAtStartup().setValue(false); }
    void TearDown() override { DefaultsStore::standard().removeObject("LaunchAtStartup"); }
    static bool stored() { return Preferences::launchAtStartup().value(); }

    AutostartHome home;
};

TEST_F(GeneralPreferencesTest, TheStoredValueFollowsTheEntryFromHereAndFromOutside)
{
    // The entry is enabled behind the preference's back, so the two disagree until the pane reads
    // the entry. Constructing the pane does not do that; the first view() does.
    setAutoLaunch(true);
    GeneralPreferences pane;
    EXPECT_FALSE(stored());
    QCheckBox* box = pane.view()->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(stored()) << "loading reads the entry";
    EXPECT_TRUE(box->isChecked());

    box->click();
    EXPECT_FALSE(QFile::exists(home.entryPath()));
    EXPECT_FALSE(stored());
    box->click();
    EXPECT_TRUE(QFile::exists(home.entryPath()));
    EXPECT_TRUE(stored());

    // Removed from outside: the watcher's notice brings the preference and the box along.
    ASSERT_TRUE(QFile::remove(home.entryPath()));
    // The watcher's notice comes through the event loop, so the test waits for the preference and
    // only then looks at the box.
    ASSERT_TRUE(testing::waitFor([] { return !stored(); }));
    EXPECT_FALSE(box->isChecked());
    // And written again from outside.
    ASSERT_TRUE(writeFile(home.entryPath(), "[Desktop Entry]\nExec=corvane\n"));
    ASSERT_TRUE(testing::waitFor([] { return stored(); }));
    EXPECT_TRUE(box->isChecked());
}

TEST_F(GeneralPreferencesTest, ApplyingAndResettingTips)
{
    GeneralPreferences pane;
    pane.resetAllAlerts(); // with no tips remembered
    ASSERT_TRUE(DefaultsStore::standard().setObject(TipsAlert::defaultsKey, QVariantMap{{"tip", true}}));
    pane.resetAllAlerts();
    EXPECT_FALSE(DefaultsStore::standard().object(TipsAlert::defaultsKey).has_value());

    Preferences::launchAtStartup().setValue(true);
    // Carries the preference over to the entry. updateLaunchAtStartupState, further down, goes the
    // other way and makes the preference follow the entry.
    pane.launchAtStartup();
    EXPECT_TRUE(isAutoLaunchEnabled());
    Preferences::launchAtStartup().setValue(false);
    pane.launchAtStartup();
    EXPECT_FALSE(isAutoLaunchEnabled());
    setAutoLaunch(true);
    pane.updateLaunchAtStartupState();
    EXPECT_TRUE(stored());
}

TEST(LocationPreferencesTest, EveryEditIsStoredAsTyped)
{
    Preferences::androidSDKLocation().setValue("/opt/sdk");
    LocationPreferences pane;
    QLineEdit* field = pane.view()->findChild<QLineEdit*>();
    ASSERT_EQ(field, pane.androidSdlLocationTextField());
    EXPECT_EQ(field->text(), "/opt/sdk");

    // A change made by the program empties the field but must leave the stored path alone; only
    // typing is stored.
    field->clear(); // not an edit of the user's
    EXPECT_EQ(Preferences::androidSDKLocation().value(), "/opt/sdk");
    QStringList seen;
    // sendEvent returns after the key is handled, so the preference can be read after each
    // character. The leading blank and the semicolon must survive: nothing is trimmed or split.
    for (const QChar c : QString(" a;b")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &key);
        seen << Preferences::androidSDKLocation().value();
    }
    EXPECT_EQ(seen, (QStringList{" ", " a", " a;", " a;b"}));
    // With everything selected, one Backspace empties the field in a single edit, and that edit is
    // stored as well.
    field->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(field, &erase);
    EXPECT_EQ(Preferences::androidSDKLocation().value(), "");
    DefaultsStore::standard().removeObject("AndroidSDKLocation");
}

// Keeps the setting in a plain field and counts the checks. A test may set the field directly,
// which sends no signal, or use the setter, which emits even if the value is unchanged.
class RecordingUpdater final : public SoftwareUpdater {
public:
    bool automaticallyChecksForUpdates() const override { return checks; }
    void setAutomaticallyChecksForUpdates(bool value) override
    {
        checks = value;
        emit automaticallyChecksForUpdatesChanged(value);
    }
    std::expected<void, SoftwareUpdateError> checkForUpdates() override
    {
        ++checksRun;
        return {};
    }
    bool checks = false;
    int checksRun = 0;
};

// Stands in for the application object and its updater property.
class Application : public QObject {
    Q_OBJECT
    Q_PROPERTY(corvane::SoftwareUpdater* updaterController MEMBER updaterController NOTIFY updaterControllerChanged)
public:
    SoftwareUpdater* updaterController = nullptr;
signals:
    void updaterControllerChanged();
};

TEST(UpdatePreferencesTest, CheckBoxShowsAndWritesTheUpdatersSettingAndCheckNowAsksIt)
{
    // Starts with a null updater, the state in which the check box has to be disabled.
    Application application;
    UpdatePreferences pane(&application);
    QCheckBox* box = pane.view()->findChild<QCheckBox*>();
    ASSERT_EQ(box, pane.checkUpdatesAutomaticallyCheckBox());
    EXPECT_FALSE(box->isEnabled());
    pane.checkNow(); // no updater yet: nothing

    RecordingUpdater updater;
    // Set before the pane knows the updater, so the box can only become checked if the pane reads
    // the current value when the updater arrives.
    updater.checks = true;
    application.updaterController = &updater;
    // Writing the member directly sends no notice, so the test emits it itself.
    emit application.updaterControllerChanged();
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());

    box->click();
    EXPECT_FALSE(updater.checks);
    // The other direction: the updater's own change reaches the box through its signal.
    updater.setAutomaticallyChecksForUpdates(true);
    EXPECT_TRUE(box->isChecked());

    pane.checkNow();
    EXPECT_EQ(updater.checksRun, 1);
}

} // namespace
} // namespace corvane

#include "PreferencePanesTests.moc"
