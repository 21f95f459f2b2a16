/*
 * Runs the presets manager against real folders and checks what it lists, saves, refuses and finds
 * by id. Tests leave preset files with chosen contents and modification times, start a manager,
 * and wait for the notification that its listing was published. They then compare the published
 * list, the log and the presented errors with what the files should give. Listing ends some time
 * after the call that starts it, so the notification count has to be taken before a manager is
 * made or a save is run.
 */
#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/settings/PropertyListBridge.h"
#include "Corvane/services/NotificationNames.h"
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "platform/system/BinaryPropertyList.h"
#include "tests/presets/PresetsTesting.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/SharedObjectPreset.h"

#include <QBuffer>
#include <QUrl>
#include <gtest/gtest.h>

#include <utime.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Expected ids come from the manager's own function; the literal digests in the test that saves
// twice under one name pin its result independently.
std::string md5Of(std::string_view name) { return SnapshotSettingsManager::presetId(name); }

// A preset file as another program (or an older version) may have left it.
struct PresetFile {
    std::string path;                     // inside the folder
    std::optional<std::string> storedName; // none: bytes that hold no record (unless `bytes` are given)
    // Files that give no time share this one, so a test that checks the order of its list has to
    // give differing times.
    std::time_t modified = 1'700'000'000;
    std::optional<std::string> imageSize = std::nullopt; // none: a record without a look
    std::optional<std::string> bytes = std::nullopt;     // the file's own bytes, as given
};

// A record stored as a binary property list, as other writers store them; such a list can hold
// text that XML cannot.
std::string binaryPreset(const QString& name)
{
    // The id "X" is not one the listing may show: the listing test expects the id worked out from
    // the name.
    PropertyListValue::Dictionary look{{"imageSize", "w=7,h=7"}};
    const PropertyListValue root(
        PropertyListValue::Dictionary{{"id", "X"}, {"name", name}, {"snapshotAttributes", look}});
    return writeBinaryPropertyList(root).toStdString();
}

// A valid record whose look holds a NaN, as an XML property list.
std::string presetWithNaN(const std::string& name)
{
    SnapshotSettings settings;
    settings.name = name;
    settings.snapshotAttributes = BuiltInSnapshotAttributes::defaultValue();
    // The number after the fontSize key is overwritten in the finished text. The replaced range
    // runs from the opening real tag up to the closing one, which stays, so the list is still well
    // formed. If the key were no longer written, the searches would give npos and replace() would
    // throw instead of leaving a valid file behind.
    std::string xml = settings.propertyList().value();
    const std::string real = "<key>fontSize</key>";
    const std::size_t at = xml.find(real);
    const std::size_t start = xml.find("<real>", at), end = xml.find("</real>", at);
    xml.replace(start, end - start, "<real>nan");
    return xml;
}

// Picks the contents in order: given bytes win, then a stored name makes a real record, and with
// neither a cut-off list is written. The assertions are fatal for this helper alone: on failure it
// returns, and the calling test goes on.
void writePresetFile(const fs::path& folder, const PresetFile& file)
{
    const fs::path path = folder / file.path;
    // The path may name a sub-folder, as "inner/deep.snapshotsettings" does, so its parent is
    // created and not just the presets folder.
    fs::create_directories(path.parent_path());
    if (file.bytes) {
        std::ofstream(path, std::ios::binary) << *file.bytes;
    } else if (file.storedName) {
        SnapshotSettings settings;
        // Differs from the id that belongs to the name, so a listing that trusted the stored id
        // would be noticed.
        settings.id = "STORED-ID";
        settings.name = *file.storedName;
        if (file.imageSize) {
            settings.snapshotAttributes = BuiltInSnapshotAttributes::defaultValue();
            settings.snapshotAttributes->imageSize = *file.imageSize;
        }
        ASSERT_TRUE(settings.write(path));
    } else {
        std::ofstream(path) << "<plist><dict><key>name</key>";
    }
    // Set last, since writing the file would replace its modification time with the present one.
    // The streams above are temporaries, closed by the end of their statements, so no late flush
    // can change it again.
    const utimbuf times{file.modified, file.modified};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

class SnapshotSettingsManagerTest : public ::testing::Test {
protected:
    // Runs once the members below are built and before the test body. The test that expects
    // exactly two posts counts from zero, so a post left over from an earlier test would break it.
    void SetUp() override { testing::settleListings(); }

    // A manager over the application's presets folder, once its first listing is published.
    std::unique_ptr<SnapshotSettingsManager> listedManager()
    {
        // Taken before the manager is made, because making it starts the first listing. Taken
        // afterwards, the count might already include that post and the wait would be for another
        // one.
        const std::size_t seen = listChanges.count();
        auto manager = std::make_unique<SnapshotSettingsManager>();
        EXPECT_TRUE(listChanges.waitForMoreThan(seen));
        return manager;
    }

    fs::path folder = testing::emptyPresetsFolder();
    testing::PostedNotifications listChanges{std::string(NotificationName::snapshotSettingsListHasChanged)};
    testing::PresentedErrors presented;
};

TEST_F(SnapshotSettingsManagerTest, AFolderIsListedNewestFirstWithTheNamesStoredInItsFiles)
{
    struct Listed {
        std::string name;
        std::string file;
    };
    struct Case {
        const char* what;
        std::vector<PresetFile> files;
        std::vector<Listed> listed;
        // A refused file gives two entries: one with its URL, one with the reason. Files that are
        // merely passed over, such as hidden ones or those in a sub-folder, give none.
        std::size_t errorEntries = 0;
        std::string reason = {}; // in the second error entry, for a refused file "refused"
    };
    // Both values are one past their limit: 4097 bytes of name and 4194305 bytes of file.
    const std::string longName(SnapshotSettingsManager::maximumNameBytes + 1, 'n');
    const std::string tooLarge(static_cast<std::size_t>(SnapshotSettingsManager::maximumFileBytes) + 1, ' ');
    // In the cases with error entries the refused file is called refused.snapshotsettings, because
    // the log check in the loop builds its expected URL from that name. Order follows the
    // modification time and not the name: times 100, 300 and 200 for A, B and C list B, C, A.
    const std::vector<Case> cases = {
        {"empty folder", {}, {}},
        {"newest first",
         {{"a.snapshotsettings", "A", 100}, {"b.snapshotsettings", "B", 300}, {"c.snapshotsettings", "C", 200}},
         {{"B", "b.snapshotsettings"}, {"C", "c.snapshotsettings"}, {"A", "a.snapshotsettings"}}},
        {"hidden file", {{".hidden.snapshotsettings", "Hidden"}, {"shown.snapshotsettings", "Shown"}},
         {{"Shown", "shown.snapshotsettings"}}},
        {"no extension", {{"plain", "Plain"}}, {{"Plain", "plain"}}},
        {"corrupt file", {{"refused.snapshotsettings", std::nullopt, 300}, {"good.snapshotsettings", "Good", 100}},
         {{"Good", "good.snapshotsettings"}}, 2, "The settings file is not a property list."},
        {"binary property list",
         {{"binary.snapshotsettings", std::nullopt, 100, std::nullopt, binaryPreset(QStringLiteral("Binary"))}},
         {{"Binary", "binary.snapshotsettings"}}},
        {"a control character",
         {{"refused.snapshotsettings", std::nullopt, 300, std::nullopt, binaryPreset(QStringLiteral("Bell\a"))}}, {}, 2,
         "It holds a text that cannot be written"},
        {"U+FFFF",
         {{"refused.snapshotsettings", std::nullopt, 300, std::nullopt, binaryPreset(QStringLiteral("End\uFFFF"))}},
         {}, 2, "It holds a text that cannot be written"},
        {"tab, line feed and carriage return",
         {{"kept.snapshotsettings", std::nullopt, 100, std::nullopt, binaryPreset(QStringLiteral("a\tb\nc\r"))}},
         {{"a\tb\nc\r", "kept.snapshotsettings"}}},
        {"a number that is not finite",
         {{"refused.snapshotsettings", std::nullopt, 300, std::nullopt, presetWithNaN("NaN")},
          {"good.snapshotsettings", "Good", 100}},
         {{"Good", "good.snapshotsettings"}}, 2, "It holds a number that is not finite."},
        {"a file over the limit", {{"refused.snapshotsettings", std::nullopt, 300, std::nullopt, tooLarge}},
         {}, 2, "The file is larger than 4194304 bytes"},
        {"one empty array referred to a million times",
         {{"refused.snapshotsettings", std::nullopt, 300, std::nullopt,
           testing::sharedObjectPreset("Shared", testing::emptyArrayObject(), 1'000'000)},
          {"good.snapshotsettings", "Good", 100}},
         {{"Good", "good.snapshotsettings"}}, 2, "would take more memory"},
        {"a name over the limit", {{"refused.snapshotsettings", longName, 300}}, {}, 2, "Its name is longer than 4096 bytes."},
        {"sub-folder", {{"inner/deep.snapshotsettings", "Deep"}, {"top.snapshotsettings", "Top"}},
         {{"Top", "top.snapshotsettings"}}},
        {"renamed file", {{"renamed.snapshotsettings", "Original"}}, {{"Original", "renamed.snapshotsettings"}}},
        {"same stored name", {{"one.snapshotsettings", "Same", 100}, {"two.snapshotsettings", "Same", 200}},
         {{"Same", "two.snapshotsettings"}, {"Same", "one.snapshotsettings"}}},
        {"a stored name the save refuses", {{"visible.snapshotsettings", ".dot"}}, {{".dot", "visible.snapshotsettings"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so it is emptied before each of them. The log is captured
        // after the files are written and before the manager is made, so that it covers the
        // listing.
        testing::emptyPresetsFolder();
        for (const PresetFile& file : c.files) writePresetFile(folder, file);
        const testing::CapturedLog log;
        const auto manager = listedManager();

        std::vector<std::string> names, files;
        for (const auto& entry : manager->userSnapshotSettings()) {
            names.push_back(entry.name);
            ASSERT_TRUE(entry.url);
            files.push_back(entry.url->filename().string());
            EXPECT_EQ(entry.id, md5Of(entry.name)) << "the stored id is not the preset's";
        }
        std::vector<std::string> expectedNames, expectedFiles;
        for (const Listed& listed : c.listed) {
            expectedNames.push_back(listed.name);
            expectedFiles.push_back(listed.file);
        }
        EXPECT_EQ(names, expectedNames);
        EXPECT_EQ(files, expectedFiles);
        // Fatal, because the entries are indexed below.
        ASSERT_EQ(log.errors().size(), c.errorEntries);
        if (c.errorEntries) {
            // The URL is built through QUrl, so that a path with characters needing escapes is
            // compared in the form used for a URL.
            const QString url = QUrl::fromLocalFile(QString::fromStdString((folder / "refused.snapshotsettings").string())).toString();
            EXPECT_EQ(log.errors()[0], "unable to read settings at " + url.toStdString());
            EXPECT_TRUE(log.errors()[1].starts_with("loadUserSnapshotSettings(at:):159 error : ")) << log.errors()[1];
            EXPECT_NE(log.errors()[1].find(c.reason), std::string::npos) << log.errors()[1];
        }
    }
}

TEST_F(SnapshotSettingsManagerTest, ListChangesArePostedOnTheMainThreadEvenWhenNothingChanged)
{
    const auto manager = listedManager();
    EXPECT_TRUE(manager->userSnapshotSettings().empty());
    manager->reloadUserSnapshotSettings();
    // One post is already counted from the first listing, so this waits for the second. The folder
    // is empty both times, yet each listing is announced.
    ASSERT_TRUE(listChanges.waitForMoreThan(1));
    EXPECT_EQ(listChanges.onMainThread, (std::vector<bool>{true, true}));
}

// The folder read first, full of presets, is still being read when the folder as read next,
// empty, is shown: the earlier reading, ending last, must not bring its presets back.
TEST_F(SnapshotSettingsManagerTest, AListingOvertakenByALaterOneIsDropped)
{
    // Hands out a different folder on the first call than on later ones. Calls made while the base
    // is being constructed do not reach this override, and `readings` starts at zero after that,
    // so both folders can be set once the object exists.
    class TwoReadings : public SnapshotSettingsManager {
    public:
        using SnapshotSettingsManager::SnapshotSettingsManager;
        fs::path slow, quick;
        // Mutable because the override that counts is const.
        mutable int readings = 0;
        std::expected<fs::path, AppFolderFailure> userSnapshotsSettingsURL() const override
        {
            return readings++ == 0 ? slow : quick;
        }
    };
    const auto full = folder / "full";
    // The 1500 files make the first reading long. Both folders lie inside `folder`, and a listing
    // does not go into sub-folders, so a listing of `folder` itself shows none of these presets.
    for (int index = 0; index < 1500; ++index)
        writePresetFile(full, {.path = "p" + std::to_string(index) + ".snapshotsettings", .storedName = "p"});
    const auto empty = folder / "empty";
    fs::create_directories(empty);

    auto manager = std::make_unique<TwoReadings>(folder);
    manager->slow = full;
    manager->quick = empty;
    manager->reloadUserSnapshotSettings();
    manager->reloadUserSnapshotSettings();
    // The check has to wait until both readings have ended, or the slow one could still publish
    // after it. The list must be empty whichever of them ends first.
    testing::settleListings();
    EXPECT_GE(manager->readings, 2);
    EXPECT_TRUE(manager->userSnapshotSettings().empty()) << "the last reading of the folder is shown";
}

TEST_F(SnapshotSettingsManagerTest, SavingTwiceUnderOneNameKeepsOneFileAndItsId)
{
    const auto manager = listedManager();
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    // Both the id and the name set here must be replaced by the save, which goes by the name
    // passed to it.
    settings.id = "ORIGINAL-ID";
    settings.name = "Other name";
    for (const char* imageSize : {"w=10,h=10", "w=20,h=20"}) {
        SCOPED_TRACE(imageSize);
        settings.snapshotAttributes->imageSize = imageSize;
        // Taken anew in each round and before the save, so the wait below is for this save's own
        // relisting.
        const std::size_t seen = listChanges.count();
        const auto saved = manager->saveUserSnapshotSettings(settings, "My look");
        ASSERT_TRUE(saved);
        EXPECT_EQ(*saved, folder / "My look.snapshotsettings");
        ASSERT_TRUE(listChanges.waitForMoreThan(seen)) << "a save relists the folder";

        const auto stored = SnapshotSettings::read(*saved);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->id, "5991c256cf2c89344bae9c2233d8eaeb") << "the lower-case MD5 of the name";
        EXPECT_EQ(stored->name, "My look");
        ASSERT_EQ(manager->userSnapshotSettings().size(), 1u);
        EXPECT_EQ(manager->userSnapshotSettings()[0].id, "5991c256cf2c89344bae9c2233d8eaeb");
        EXPECT_EQ(manager->snapshotAttributes("5991c256cf2c89344bae9c2233d8eaeb")->imageSize, imageSize);
    }
    // Counts whatever stands in the folder, so a working file left behind by a save would show up
    // too.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(presented.empty());
}

// A name is a file name in the folder: one that would leave it, or hide the file from every
// listing, is refused before anything is written. Names are otherwise kept as they are.
TEST_F(SnapshotSettingsManagerTest, NamesThatAreNoPlainFileNamesAreRefused)
{
    const auto manager = listedManager();
    struct Case {
        QString name;
        std::optional<std::string> file; // none: refused
    };
    // Saving does not trim: " spaced " keeps both spaces in its file name, whereas validName()
    // strips those around a typed name. The name with a null character goes on after it, so
    // cutting it short there would give the acceptable name "nul".
    for (const Case& c : {Case{"", std::nullopt}, Case{"../x", std::nullopt}, Case{"a/b", std::nullopt},
                          Case{".x", std::nullopt}, Case{"..", std::nullopt},
                          Case{QString("nul") + QChar(u'\0') + "x", std::nullopt},
                          Case{" spaced ", " spaced .snapshotsettings"}, Case{"Été", "Été.snapshotsettings"}}) {
        SCOPED_TRACE(c.name.toStdString());
        presented.clear();
        const testing::CapturedLog log;
        const auto saved = manager->saveUserSnapshotSettings(SnapshotSettings::makeBuiltInDefault(), c.name);
        ASSERT_EQ(saved.has_value(), c.file.has_value());
        if (saved) {
            EXPECT_EQ(*saved, folder / *c.file);
            EXPECT_TRUE(fs::is_regular_file(*saved));
            continue;
        }
        EXPECT_EQ(saved.error(), UserPresetsError::invalidName);
        // A refusal is reported in three ways: as the returned error, as one log entry and as one
        // presented error.
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_TRUE(log.errors()[0].starts_with("saveUserSnapshotSettings(snapshotSettings:with:):144 error : "));
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented[0].description, errorDescription(UserPresetsError::invalidName));
    }
    EXPECT_FALSE(fs::exists(folder.parent_path() / "x.snapshotsettings")) << "nothing outside the folder";
    std::vector<std::string> files;
    for (const auto& item : fs::directory_iterator(folder)) files.push_back(item.path().filename().string());
    // A directory is read in no fixed order, so the names are sorted before they are compared. The
    // space sorts before the first byte of "É".
    std::ranges::sort(files);
    EXPECT_EQ(files, (std::vector<std::string>{" spaced .snapshotsettings", "Été.snapshotsettings"}));
}

// Counts the relistings a save asks for.
class RelistCountingManager : public SnapshotSettingsManager {
public:
    using SnapshotSettingsManager::SnapshotSettingsManager;
    // Counts, then relists as usual. A call from the base constructor would not reach this
    // override, so the listing that a new manager starts is not counted and a test can expect
    // exactly zero after a failed save.
    void reloadUserSnapshotSettings() override
    {
        ++relistings;
        SnapshotSettingsManager::reloadUserSnapshotSettings();
    }
    int relistings = 0;
};

TEST_F(SnapshotSettingsManagerTest, AFailedWriteIsLoggedAndShownAndRelistsNothing)
{
    RelistCountingManager manager(folder);
    // A directory under the preset's file name makes the write fail although the name itself is
    // valid, which sets cannotWrite apart from invalidName.
    fs::create_directories(folder / "Look.snapshotsettings");
    const testing::CapturedLog log;
    const auto saved = manager.saveUserSnapshotSettings(SnapshotSettings::makeBuiltInDefault(), "Look");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), UserPresetsError::cannotWrite);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.errors()[0].starts_with("saveUserSnapshotSettings(snapshotSettings:with:):144 error : "));
    EXPECT_EQ(presented.size(), 1u);
    EXPECT_EQ(manager.relistings, 0);
    EXPECT_TRUE(fs::is_directory(folder / "Look.snapshotsettings"));
}

// A picture of random pixels: its PNG takes about as many bytes as its pixels.
QImage noisePicture(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    // A fixed start value gives the same picture on each run. The state wraps at 32 bits, and its
    // upper 24 bits become the colour under an opaque alpha: from 1 it goes to 1015568748, or
    // 0x3c88596c, which makes the first pixel 0xff3c8859.
    std::uint32_t state = 1;
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < side; ++x) line[x] = 0xff000000u | ((state = state * 1664525u + 1013904223u) >> 8);
    }
    return picture;
}

// A look whose picture would make the file larger than the listing reads is refused as too large,
// before anything is written; a look with a small picture is kept with its picture.
TEST_F(SnapshotSettingsManagerTest, ALookPastTheFileLimitIsRefusedAsTooLarge)
{
    RelistCountingManager manager(folder);
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    settings.logoAttibutes = LogoAttributes();
    // At three bytes a pixel, 1500 by 1500 is about 6750000 bytes, past the limit of 4194304 even
    // before the picture is turned into text for the property list. The 64 by 64 picture below has
    // about 12288.
    settings.logoAttibutes->logo = Image(noisePicture(1500));
    const testing::CapturedLog log;
    const auto refused = manager.storeUserSnapshotSettings(settings, "Large");
    ASSERT_FALSE(refused);
    // The error here is a record that holds the code in its `error` field, unlike that of
    // saveUserSnapshotSettings(), which is the code itself.
    EXPECT_EQ(refused.error().error, UserPresetsError::tooLarge);
    EXPECT_FALSE(fs::exists(folder / "Large.snapshotsettings"));
    EXPECT_EQ(manager.relistings, 0);
    EXPECT_EQ(presented.size(), 0u) << "a script's save reports it itself";

    const QImage small = noisePicture(64);
    settings.logoAttibutes->logo = Image(small);
    ASSERT_TRUE(manager.storeUserSnapshotSettings(settings, "Small"));
    const auto kept = SnapshotSettingsManager::readUserSnapshotSettings(folder / "Small.snapshotsettings");
    ASSERT_TRUE(kept && kept->logoAttibutes && kept->logoAttibutes->logo && kept->logoAttibutes->logo->hasPicture());
    // PNG loses nothing, so the pixels must match exactly. The decoded picture may have another
    // pixel format, though, and is brought to that of the original before they are compared.
    EXPECT_EQ(kept->logoAttibutes->logo->picture->convertToFormat(QImage::Format_RGB32), small);
}

// Whatever stands where the folder should be, no other folder serves instead: a shared one
// would list what other accounts planted there and save through their links.
TEST_F(SnapshotSettingsManagerTest, WithoutItsFolderNothingIsListedAndASaveSaysWhy)
{
    { std::ofstream(folder / "file") << "a file where a folder should be"; }
    const fs::path temporary = folder / "temporary";
    fs::create_directories(temporary);
    // A manager that fell back to the temporary folder would list this preset, and its save would
    // add a second file beside it.
    writePresetFile(temporary, {"planted.snapshotsettings", "Planted"});
    // Copied into a string, since the pointer from getenv() may no longer be valid once setenv()
    // has changed the variable.
    const std::optional<std::string> savedTemporary =
        std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
    ::setenv("TMPDIR", temporary.c_str(), 1);
    {
        const testing::CapturedLog log;
        const std::size_t seen = listChanges.count();
        // A folder cannot be created beneath a regular file, so this path fails whatever the
        // rights of the account running the test.
        RelistCountingManager manager(folder / "file" / "Presets");
        EXPECT_FALSE(manager.userSnapshotsSettingsURL());
        ASSERT_FALSE(log.errors().empty());
        EXPECT_TRUE(log.errors()[0].starts_with("userSnapshotsSettingsURL:34 error : ")) << log.errors()[0];
        ASSERT_TRUE(listChanges.waitForMoreThan(seen)) << "an empty list is still published";
        EXPECT_TRUE(manager.userSnapshotSettings().empty());

        const auto saved = manager.saveUserSnapshotSettings(SnapshotSettings::makeBuiltInDefault(), "Look");
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), UserPresetsError::noFolder);
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented[0].description, "Presets cannot be saved.");
        ASSERT_TRUE(presented[0].failureReason);
        // The reason has to name the folder that could not be used, so that the user can tell what
        // to clear away.
        EXPECT_NE(presented[0].failureReason->find((folder / "file" / "Presets").string()), std::string::npos)
            << *presented[0].failureReason;
        EXPECT_TRUE(log.containsError("saveUserSnapshotSettings(snapshotSettings:with:):144 error : Presets cannot be saved."));
        EXPECT_EQ(manager.relistings, 0) << "a save that failed relists nothing";
        // Waits while the manager and the log capture still exist and before TMPDIR is put back
        // below.
        testing::settleListings();
    }
    // A variable that was not set is removed again, because an empty TMPDIR is not the same as
    // none.
    if (savedTemporary) {
        ::setenv("TMPDIR", savedTemporary->c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    std::vector<std::string> inTemporary;
    for (const auto& item : fs::directory_iterator(temporary)) inTemporary.push_back(item.path().filename().string());
    EXPECT_EQ(inTemporary, std::vector<std::string>{"planted.snapshotsettings"}) << "nothing saved in a shared folder";
}

// A link that stands where the broken one points leads nowhere: it is passed over with its log
// line, and every other preset is listed whatever the folder's order.
TEST_F(SnapshotSettingsManagerTest, ABrokenLinkIsPassedOverAlone)
{
    for (int index = 0; index < 20; ++index)
        writePresetFile(folder, {"p" + std::to_string(index) + ".snapshotsettings", "p" + std::to_string(index)});
    // The target is never created, so following the link fails while the link itself is still an
    // entry of the folder.
    fs::create_symlink(folder / "nowhere", folder / "broken.snapshotsettings");
    const testing::CapturedLog log;
    const auto manager = listedManager();
    // Just the number is checked: the files share one modification time, which does not settle
    // their order.
    EXPECT_EQ(manager->userSnapshotSettings().size(), 20u);
    // One entry, and with a different prefix from that of a file refused for its contents, which
    // gives two.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.errors()[0].starts_with("retriveLoadableSnapshotSettings():116 error : ")) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find("broken.snapshotsettings"), std::string::npos) << log.errors()[0];
}

// A link planted under a preset's name, pointing at a file of the user's: a save replaces the
// link with the preset and leaves that file alone.
TEST_F(SnapshotSettingsManagerTest, ASaveReplacesALinkAtItsNameAndNotWhereItPoints)
{
    const fs::path picture = folder.parent_path() / "picture.png";
    { std::ofstream(picture) << "the user's picture"; }
    // Made before the manager, so the link is already there for the first listing as well as for
    // the save.
    fs::create_symlink(picture, folder / "Look.snapshotsettings");
    const auto manager = listedManager();
    const auto saved = manager->saveUserSnapshotSettings(SnapshotSettings::makeBuiltInDefault(), "Look");
    ASSERT_TRUE(saved);
    // symlink_status() looks at the entry itself; status() would follow a link and report on the
    // picture.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(*saved)));
    EXPECT_EQ(SnapshotSettings::read(*saved)->name, "Look");
    std::ifstream kept(picture);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's picture");
    std::vector<std::string> files;
    for (const auto& item : fs::directory_iterator(folder)) files.push_back(item.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"Look.snapshotsettings"}) << "nothing left beside it";
    // The picture lies beside the presets folder and not in it, so emptying that folder for
    // another test would not remove it.
    fs::remove(picture);
}

// A picture of a few hundred kilobytes in a file may decode to hundreds of megabytes: the listing
// checks each record but leaves its pictures as stored, and a look-up decodes them.
TEST_F(SnapshotSettingsManagerTest, PicturesAreDecodedWhenALookIsWantedAndNotWhenListed)
{
    QImage logo(64, 48, QImage::Format_ARGB32_Premultiplied);
    // One flat colour, so that a single pixel is enough to compare below.
    logo.fill(QColor(0x10, 0x20, 0x30));
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    settings.name = "Logo";
    settings.snapshotAttributes->logoAttributes.logo = Image(logo);
    ASSERT_TRUE(settings.write(folder / "Logo.snapshotsettings"));
    // A damaged picture is logged when it is decoded, and only then.
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    // Starts as a copy of the record above and needs its own name, because the look-up goes by an
    // id worked out from the name.
    Json damaged = encodeValue(settings).value();
    damaged["name"] = "Damaged";
    // Half of the PNG, encoded in full: the text is valid Base64 and the record is well formed, so
    // the damage shows when the picture is decoded and not before.
    damaged["snapshotAttributes"]["logoAttributes"]["logo"] = png.left(png.size() / 2).toBase64().toStdString();
    std::ofstream(folder / "Damaged.snapshotsettings") << propertyListFromJson(damaged).value();

    const testing::CapturedLog log;
    const auto manager = listedManager();
    ASSERT_EQ(manager->userSnapshotSettings().size(), 2u);
    // The message may call front() on the log because it is evaluated when the check fails, and
    // then there is an entry.
    EXPECT_TRUE(log.errors().empty()) << "a picture was decoded: " << log.errors().front();

    const auto look = manager->snapshotAttributes(md5Of("Logo"));
    ASSERT_TRUE(look && look->logoAttributes.hasLogoImage());
    const QImage read = *look->logoAttributes.logoPicture();
    EXPECT_EQ(read.size(), logo.size());
    EXPECT_EQ(read.pixelColor(5, 5), logo.pixelColor(5, 5));
    const auto damagedLook = manager->snapshotAttributes(md5Of("Damaged"));
    // A damaged picture does not cost the user the whole look: it is still returned, without its
    // logo image.
    ASSERT_TRUE(damagedLook);
    EXPECT_FALSE(damagedLook->logoAttributes.hasLogoImage());
    // The log has been captured since before the listing, so this single entry also shows that
    // looking up "Logo" added none.
    EXPECT_EQ(log.errors().size(), 1u) << "the damaged picture, when decoded";
}

TEST_F(SnapshotSettingsManagerTest, ALookIsFoundByIdInTheBuiltInsThenInTheNewestFile)
{
    // The two files named Twin share an id, and the one with the later time must win. Bare has a
    // record without a look, so it is among the four listed but a look-up by its id finds nothing.
    for (const PresetFile& file : {PresetFile{"older.snapshotsettings", "Twin", 100, "w=1,h=1"},
                                   PresetFile{"newer.snapshotsettings", "Twin", 200, "w=2,h=2"},
                                   PresetFile{"bare.snapshotsettings", "Bare", 100},
                                   PresetFile{"gone.snapshotsettings", "Gone", 100, "w=3,h=3"}})
        writePresetFile(folder, file);
    const auto manager = listedManager();
    ASSERT_EQ(manager->userSnapshotSettings().size(), 4u);
    // Each file is read once, when the folder is listed: a look-up reads nothing.
    fs::remove(folder / "gone.snapshotsettings");
    // Written with the same name and time but another size, so a look-up that read the file again
    // would give "w=9,h=9" where "w=2,h=2" is expected.
    writePresetFile(folder, {"newer.snapshotsettings", "Twin", 200, "w=9,h=9"});

    struct Case {
        std::string id;
        bool found;
        std::optional<std::string> imageSize;
        std::size_t errorEntries;
    };
    const auto builtInSize = BuiltInSnapshotAttributes::defaultValue().imageSize;
    // An id that is not found is an ordinary answer and leaves no log entry, whether it has the
    // form of a preset's id or not.
    for (const Case& c : {Case{"default", true, builtInSize, 0}, Case{md5Of("Twin"), true, "w=2,h=2", 0},
                          Case{md5Of("Bare"), false, std::nullopt, 0}, Case{md5Of("Gone"), true, "w=3,h=3", 0},
                          Case{"no such id", false, std::nullopt, 0}, Case{md5Of("Nobody"), false, std::nullopt, 0}}) {
        SCOPED_TRACE(c.id);
        const testing::CapturedLog log;
        const auto look = manager->snapshotAttributes(c.id);
        ASSERT_EQ(look.has_value(), c.found);
        if (look) {
            EXPECT_EQ(look->imageSize, c.imageSize);
        }
        EXPECT_EQ(log.errors().size(), c.errorEntries);
    }
    EXPECT_EQ(manager->builtInSnapshoptSettings(),
              (std::vector<LoadableSnapshotSettings>{{"default", "default", std::nullopt, nullptr}}));
}

} // namespace
} // namespace corvane
