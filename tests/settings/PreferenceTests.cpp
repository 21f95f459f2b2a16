/*
 * Exercises typed preferences against the standard DefaultsStore: their keys and defaults, how
 * stored values of other types are read, what writing leaves in the store, and what is logged when
 * a write is refused or fails. The store is one shared object that outlives a test, so the fixture
 * clears the known keys before each one. Values are often written through the store and read
 * through a Preference, or the reverse, which checks the two directions separately.
 */
#include "Corvane/services/Preference.h"
#include "platform/system/DefaultsStore.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace corvane {
namespace {

// SetUp clears just these keys, so a new PreferenceKey has to be added here too, or a value
// written by one test could reach the next.
constexpr PreferenceKey allKeys[] = {
    PreferenceKey::launchAtStartup,
    PreferenceKey::androidSDKLocation,
    PreferenceKey::lastVideoDeviceName,
    PreferenceKey::lastAudioCommentDeviceName,
    PreferenceKey::lastVideoCommentDeviceName,
    PreferenceKey::documentsListPaneIsOpen,
    PreferenceKey::settingsPaneIsOpen,
    PreferenceKey::movieTracksPaneIsOpen,
    PreferenceKey::hideWindowWhileDragging,
    PreferenceKey::lastStrokeColorName,
    PreferenceKey::lastFillColorName,
    PreferenceKey::lastTextColorName,
    PreferenceKey::lastDocumentBookmark,
};

// Every test starts from a store that holds none of the application's keys.
class PreferenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Removing a key that is not stored must succeed as well, since on a fresh store none of
        // them exists.
        for (const PreferenceKey key : allKeys) ASSERT_TRUE(store().removeObject(rawValue(key)));
    }
    static DefaultsStore& store() { return DefaultsStore::standard(); }
};

TEST_F(PreferenceTest, EntriesHaveTheirKeysAndReadTheirDefaultsOnAFreshSystem)
{
    struct Entry {
        std::string identifier;
        std::function<QVariant()> read;
        QVariant expected;
    };
    // The reader captures the preference by reference and asks it again on each call, so the
    // Preference must outlive the Entry.
    const auto boolEntry = [](const Preference<bool>& p) { return Entry{p.identifier, [&p] { return QVariant(p.value()); }, false}; };
    const auto textEntry = [](const Preference<QString>& p, const char* expected) {
        return Entry{p.identifier, [&p] { return QVariant(p.value()); }, QString(expected)};
    };
    const std::vector<Entry> entries{
        boolEntry(Preferences::launchAtStartup()),
        textEntry(Preferences::androidSDKLocation(), ""),
        textEntry(Preferences::lastVideoDeviceName(), ""),
        textEntry(Preferences::lastAudioCommentDeviceName(), ""),
        textEntry(Preferences::lastVideoCommentDeviceName(), ""),
        boolEntry(Preferences::documentsListPaneIsOpen()),
        boolEntry(Preferences::settingsPaneIsOpen()),
        boolEntry(Preferences::movieTracksPaneIsOpen()),
        // Declared YES, but a bool entry never reads its default.
        boolEntry(Preferences::hideWindowWhileDragging()),
        textEntry(Preferences::lastStrokeColorName(), "Clear"),
        textEntry(Preferences::lastFillColorName(), "Blue"),
        textEntry(Preferences::lastTextColorName(), "Black"),
    };
    std::vector<std::string> identifiers;
    for (const auto& entry : entries) {
        identifiers.push_back(entry.identifier);
        EXPECT_EQ(entry.read(), entry.expected) << entry.identifier;
    }
    // The identifiers are the keys in the store; renaming one would leave values saved under the
    // old key unread.
    EXPECT_EQ(identifiers, (std::vector<std::string>{"LaunchAtStartup", "AndroidSDKLocation", "LastVideoDeviceName",
                                                     "LastAudioCommentDeviceName", "LastVideoCommentDeviceName",
                                                     "DocumentsListPaneIsOpen", "SettingsPaneIsOpen", "MovieTracksPaneIsOpen",
                                                     "HideWindowWhileDragging", "LastStrokeColorName", "LastFillColorName",
                                                     "LastTextColorName"}));
    EXPECT_TRUE(Preferences::hideWindowWhileDragging().defaultValue);
    EXPECT_EQ(rawValue(PreferenceKey::lastDocumentBookmark), "LastDocumentBookmark");
}

TEST_F(PreferenceTest, ReadingFollowsWhatTheStoreHolds)
{
    const Preference<bool>& hide = Preferences::hideWindowWhileDragging();
    const Preference<QString>& fill = Preferences::lastFillColorName();
    // With nullopt as its default, this entry reads the same for an absent key and for a stored
    // value of the wrong type.
    const Preference<std::optional<QByteArray>> bookmark{"LastDocumentBookmark", std::nullopt};
    struct Case {
        const char* what;
        std::string_view key;
        QVariant stored;
        std::function<QVariant()> read;
        QVariant expected;
    };
    const auto readHide = [&] { return QVariant(hide.value()); };
    const auto readFill = [&] { return QVariant(fill.value()); };
    // An invalid QVariant stands for nullopt, so that data and no data fit the one expected
    // column; empty data would still be a valid QVariant.
    const auto readBookmark = [&] { return bookmark.value() ? QVariant(*bookmark.value()) : QVariant(); };
    const std::vector<Case> cases{
        {"bool from the text YES", hide.identifier, QString("YES"), readHide, true},
        {"bool from a number", hide.identifier, 1, readHide, true},
        {"bool from NO", hide.identifier, QString("NO"), readHide, false},
        {"bool from a stored bool", hide.identifier, true, readHide, true},
        {"text", fill.identifier, QString("Red"), readFill, QString("Red")},
        {"a number under a text key reads the default", fill.identifier, 7, readFill, QString("Blue")},
        {"a bool under a text key reads the default", fill.identifier, true, readFill, QString("Blue")},
        {"data", bookmark.identifier, QByteArray("\x01\x02", 2), readBookmark, QByteArray("\x01\x02", 2)},
        {"text under the data key reads none", bookmark.identifier, QString("abc"), readBookmark, QVariant()},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(store().setObject(c.key, c.stored)) << c.what;
        EXPECT_EQ(c.read(), c.expected) << c.what;
        // Several cases share a key, so each one removes its value and the next starts without it.
        ASSERT_TRUE(store().removeObject(c.key));
    }
}

TEST_F(PreferenceTest, WritingStoresTypedValuesAndAnEmptyOptionalRemovesTheKey)
{
    Preferences::settingsPaneIsOpen().setValue(true);
    EXPECT_EQ(store().object("SettingsPaneIsOpen"), QVariant(true));
    EXPECT_TRUE(Preferences::settingsPaneIsOpen().value());
    Preferences::settingsPaneIsOpen().setValue(false);
    EXPECT_FALSE(Preferences::settingsPaneIsOpen().value());

    Preferences::lastStrokeColorName().setValue("Teal");
    EXPECT_EQ(store().object("LastStrokeColorName"), QVariant(QString("Teal")));
    EXPECT_EQ(Preferences::lastStrokeColorName().value(), "Teal");

    const Preference<std::optional<QByteArray>> bookmark{"LastDocumentBookmark", std::nullopt};
    bookmark.setValue(QByteArray("mark"));
    EXPECT_EQ(store().object("LastDocumentBookmark"), QVariant(QByteArray("mark")));
    // Setting nullopt takes the key out of the store instead of storing an empty value, so
    // object() then reports nothing.
    bookmark.setValue(std::nullopt);
    EXPECT_FALSE(store().object("LastDocumentBookmark"));
    EXPECT_EQ(bookmark.value(), std::nullopt);
}

TEST_F(PreferenceTest, AReadOnlyEntryRefusesWritesWithAnInfoLine)
{
    // Stored past the entry, so that a refused write can be told from one that put back the
    // default: the value must stay Navy, neither Red nor Black.
    ASSERT_TRUE(store().setObject("LastTextColorName", "Navy"));
    const Preference<QString> locked{"LastTextColorName", "Black", true};
    const Preference<bool> lockedFlag{"LaunchAtStartup", false, true};
    // Capture starts after the setup write and before the refused ones, so the list holds exactly
    // their two lines, in call order.
    testing::CapturedLog log(wren::LogLevel::info);
    locked.setValue("Red");
    lockedFlag.setValue(true);
    EXPECT_EQ(locked.value(), "Navy");
    EXPECT_FALSE(store().object("LaunchAtStartup"));
    EXPECT_EQ(log.infos(), (std::vector<std::string>{"LastTextColorName is marked readOnly",
                                                     "LaunchAtStartup is marked readOnly"}));
}

TEST_F(PreferenceTest, AWriteTheStoreCannotSaveIsLogged)
{
    // A file stands where the store's folder should be.
    const auto folder = store().file().parent_path();
    // The folder has to go first, since a file cannot be created at the path of an existing
    // directory. The temporary ofstream closes at the end of its statement, so the file is on disk
    // before the write is tried.
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    {
        testing::CapturedLog log(wren::LogLevel::error);
        Preferences::movieTracksPaneIsOpen().setValue(true);
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors().front().find("MovieTracksPaneIsOpen"), std::string::npos) << log.errors().front();
        EXPECT_NE(log.errors().front().find(errorDescription(DefaultsError::cannotWrite)), std::string::npos);
    }
    // Frees the path again, so that the store can make its folder in the tests that follow.
    std::filesystem::remove(folder);
    // The failed write must not linger in memory: reading gives false, not the true that was set.
    EXPECT_FALSE(Preferences::movieTracksPaneIsOpen().value());
}

} // namespace
} // namespace corvane
