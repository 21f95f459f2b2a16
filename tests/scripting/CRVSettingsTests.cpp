/*
 * Tests how script commands create, change and save a look, the set of appearance settings held by
 * a settings object. Script arguments go through update into the object's properties, and the
 * tests read them back there; save then writes the look as a preset file, checked on disk or
 * through the returned error. Pictures are the special case: update can load local files itself or
 * take images loaded beforehand, and the scripting backend uses a pool thread for that loading.
 * Failures are expected as returned error values, with log entries checked where saving fails.
 * Files live in temporary folders, so the tests share no state on disk.
 */
#include "Corvane/scripting/CRVSettings.h"

#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/scripting/ModelScriptingBackend.h"
#include "Corvane/scripting/ScriptManager.h"
#include "Corvane/settings/GradientSettings.h"
#include "Corvane/settings/SettingsObject.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "tests/scripting/ScriptingFixtures.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <thread>

namespace corvane {
namespace {

using Error = AppleScriptError::Error;
using Keys = CRVSettings::CodingKeys;

TEST(CRVSettingsTest, ANewObjectHoldsTheBuiltInDefaultLookUnderItsOwnId)
{
    CRVSettings settings;
    CRVSettings other;
    EXPECT_EQ(settings.name, "Corvane Settings");
    // 36 characters is the length of a UUID written without braces: 32 hexadecimal digits and 4
    // hyphens.
    EXPECT_EQ(settings.id.size(), 36);
    EXPECT_NE(settings.id, other.id);
    EXPECT_TRUE(settings.decodedCodeingKeys.empty());
    // The look is compared through a summary of its snapshot, so a default changed in only one of
    // the two places shows up here.
    EXPECT_EQ(testing::lookSummary(settings.settingsObject().snapshotSettings()),
              testing::lookSummary(SnapshotSettings::makeBuiltInDefault()));
}

// The position of a key is part of the contract: the enum value must equal the index in the list.
// Inserting or moving a key therefore shifts the fixed positions below as well as the read and
// written ranges checked in the loop.
TEST(CRVSettingsTest, TheCodingKeysNameTheSettingsObjectsPropertiesInTheStringsOrder)
{
    const auto& keys = CRVSettings::codingKeys();
    ASSERT_EQ(keys.size(), 42u);
    // These spot checks pin known names to known positions. The loop below only compares the list
    // with itself and with the properties, so it would not notice two keys swapped together with
    // their enum values.
    EXPECT_EQ(keys.front().text, "drawBackground");
    EXPECT_EQ(keys[3].text, "imageSize");
    EXPECT_EQ(keys[31].text, "backgroundGradientSettings");
    EXPECT_EQ(keys[36].text, "windowUsesThemeColor");
    EXPECT_EQ(keys.back().text, "overlayFirstInnerShapeCornerRadius");

    const QMetaObject& properties = SettingsObject::staticMetaObject;
    std::set<std::string_view> texts;
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const auto& key = keys[index];
        SCOPED_TRACE(std::string(key.text));
        EXPECT_EQ(static_cast<std::size_t>(key.key), index);
        EXPECT_EQ(CRVSettings::text(key.key), key.text);
        EXPECT_TRUE(texts.insert(key.text).second) << "listed twice";
        // The two gradient parts sit at positions 32 and 33, between backgroundGradientSettings at
        // 31 and the keys that resume at 34. They are read from a settings string but are not
        // properties of their own, and they are not written.
        const bool gradientField =
            key.key == Keys::backgroundGradientSettingsAngle || key.key == Keys::backgroundGradientSettingsType;
        // indexOfProperty gives -1 for an unknown name, so a key whose text no longer matches a
        // property of the settings object fails here. The gradient parts must give -1.
        EXPECT_EQ(properties.indexOfProperty(std::string(key.text).c_str()) >= 0, !gradientField);
        // Written: 0...31 and 34...36; read: 0...36; the overlay keys neither.
        EXPECT_EQ(key.written, index <= 36 && !gradientField);
        // With 42 keys, positions 37 to 41 are the five overlay keys. They are listed and have
        // properties, yet are neither read nor written.
        EXPECT_EQ(key.read, index <= 36);
    }
}

// Gives the update tests a fresh settings object and a folder for picture files. The tests act
// through settings and check the result through look, which refers to the same object.
class CRVSettingsUpdateTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // usable folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // Writes a 6 by 4 picture of a single colour and returns its path. PNG is lossless, so
    // checking one pixel is enough to tell which file was loaded. The check inside is an EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    QString picture(const char* name, QColor colour = Qt::red) const
    {
        QImage image(6, 4, QImage::Format_ARGB32);
        image.fill(colour);
        const QString file = folder.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }

    QTemporaryDir folder;
    CRVSettings settings;
    // Must stay declared after settings: members are initialised in order of declaration, and this
    // reference is taken from that object.
    SettingsObject& look = settings.settingsObject();
};

TEST_F(CRVSettingsUpdateTest, ThemeAndLanguageLoseTheirEnclosingQuotesAndAreStoredWhateverTheyName)
{
    // Quote characters are removed from both ends, single and double alike and however they are
    // mixed: '"github'" loses two on each side. A quote inside the text stays, as in it's, and so
    // do quotes shielded by outer spaces, since the spaces are not trimmed.
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {
        {"dracula", "dracula"},     {"\"dracula\"", "dracula"}, {"'\"github'\"", "github"},
        {"it's", "it's"},           {"\"\"", ""},               {" 'x' ", " 'x' "},
        {"no such theme", "no such theme"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Both arguments go into one update, so the theme and the language must follow the same
        // rule. A name that matches no theme is still stored and the update succeeds.
        ASSERT_TRUE(settings.update({{"ThemeName", QString::fromUtf8(c.given)}, {"LanguageName", QString::fromUtf8(c.given)}}));
        EXPECT_EQ(look.textThemeName(), QString::fromUtf8(c.stored));
        EXPECT_EQ(look.textLanguageName(), QString::fromUtf8(c.stored));
    }
}

TEST_F(CRVSettingsUpdateTest, ArgumentsThatAreNotTextArePassedOver)
{
    const QString theme = look.textThemeName();
    const auto gradient = look.backgroundGradientSettings();
    // Checking whether a value could become text would not be enough here: a QVariant holding 3
    // converts to the string "3", which would then be stored as the theme name. The wrong type is
    // skipped and the update still reports success, even for the picture argument.
    ASSERT_TRUE(settings.update({{"ThemeName", 3}, {"GradientName", QStringList{"x"}}, {"BackgroundImageURL", 1.5}}));
    EXPECT_EQ(look.textThemeName(), theme);
    EXPECT_EQ(look.backgroundGradientSettings(), gradient);
    EXPECT_TRUE(look.backgroundImage().isNull());
}

TEST_F(CRVSettingsUpdateTest, AGradientNameSetsThatBuiltInGradientAndAnUnknownNameNothing)
{
    // The name is taken from the built-in list rather than written out, so the test keeps working
    // when gradients are added or renamed.
    const std::string name = BuiltInGradientAttributes::names().back();
    const QString type = look.backgroundType();
    ASSERT_TRUE(settings.update({{"GradientName", QString::fromStdString(name)}}));
    const auto set = look.backgroundGradientSettings();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->settings, GradientSettings(*BuiltInGradientAttributes::lookup(name)));

    const QString quoted = QStringLiteral("\"") + QString::fromStdString(name) + "\"";
    // Gradient names must match exactly. Unlike theme names they keep their quotes, so a quoted
    // name is unknown, as is one with a leading space. An unknown name is no error: update
    // succeeds and the gradient set before remains.
    for (const QString& unknown : {QString::fromStdString(" " + name), quoted, QString()}) {
        ASSERT_TRUE(settings.update({{"GradientName", unknown}}));
        EXPECT_EQ(look.backgroundGradientSettings(), set) << unknown.toStdString();
    }
    // Setting a gradient does not switch the background to it; the type has to be set separately.
    EXPECT_EQ(look.backgroundType(), type);
}

TEST_F(CRVSettingsUpdateTest, ABackgroundPictureIsReadFromLocalFilesOnly)
{
    const QString red = picture("red.png");
    const QString blue = picture("blue.png", Qt::blue);
    const QString type = look.backgroundType();

    // Both spellings of a local file are accepted: a file: URL here and a plain absolute path
    // next. The second picture has another colour, so the check proves that the first was
    // replaced.
    ASSERT_TRUE(settings.update({{"BackgroundImageURL", QUrl::fromLocalFile(red).toString()}}));
    EXPECT_EQ(look.backgroundImage().pixelColor(0, 0), QColor(Qt::red));
    ASSERT_TRUE(settings.update({{"BackgroundImageURL", blue}}));
    EXPECT_EQ(look.backgroundImage().pixelColor(0, 0), QColor(Qt::blue));

    // A local file that is no picture, or none at all: nothing changes, and the script is told why.
    QFile text(folder.filePath("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    // Three different failures share one error kind: a file with the wrong content, a path with no
    // file, and a path that is a folder. Only the start of the message is compared, because the
    // reason after the colon depends on the case.
    for (const QString& file : {text.fileName(), folder.filePath("missing.png"), folder.path()}) {
        const auto updated = settings.update({{"BackgroundImageURL", file}});
        ASSERT_FALSE(updated) << file.toStdString();
        EXPECT_EQ(updated.error().error, Error::unableToProcess);
        EXPECT_TRUE(updated.error().text().starts_with("The picture \"" + file.toStdString() + "\" cannot be used: "))
            << updated.error().text();
        // Blue is the last picture that loaded, so a failed load must neither clear the image nor
        // replace it.
        EXPECT_EQ(look.backgroundImage().pixelColor(0, 0), QColor(Qt::blue));
    }

    // Anything else would have the GUI thread fetch or guess: refused.
    for (const char* refused : {"http://127.0.0.1:9/red.png", "https://example.com/a.png",
                                "data:image/png;base64,iVBORw0KGgo=", "red.png", "../red.png", "", "file://server/red.png",
                                "ftp://example.com/a.png"}) {
        SCOPED_TRACE(refused);
        const auto updated = settings.update({{"BackgroundImageURL", QString::fromLatin1(refused)}});
        ASSERT_FALSE(updated);
        EXPECT_EQ(updated.error(),
                  (AppleScriptError{Error::malformedSettings,
                                    "The background picture is read from a local file only. The file is neither an "
                                    "absolute path nor a file: URL of this machine."}));
        EXPECT_EQ(look.backgroundImage().pixelColor(0, 0), QColor(Qt::blue));
    }
    EXPECT_EQ(look.backgroundType(), type) << "the type is the script's to choose";
}

TEST_F(CRVSettingsUpdateTest, ArgumentsBeforeARefusedPictureStayApplied)
{
    // An update is not undone when a later argument fails: the theme is already stored when the
    // picture is refused, so a caller that gets an error must still expect a partly changed look.
    const auto updated = settings.update({{"ThemeName", "monokai"}, {"BackgroundImageURL", "https://example.com/a.png"}});
    ASSERT_FALSE(updated);
    EXPECT_EQ(look.textThemeName(), "monokai");
}

// Pictures read ahead (elsewhere than on the GUI thread) are taken as they were read: the update
// reads no file of its own then.
TEST_F(CRVSettingsUpdateTest, PicturesReadAheadAreTakenWithoutReadingTheirFiles)
{
    const QUrl background = QUrl::fromLocalFile(picture("red.png"));
    // This file is never created, so the update can succeed only by using the image handed to it.
    const QUrl logo = QUrl::fromLocalFile(folder.filePath("not-yet.png"));
    const ScriptArguments arguments{{"BackgroundImageURL", background.toString()},
                                    {"Settings", "drawLogo=true;logoImage.relative=" + logo.toString()}};
    // The files come from two places, the picture argument and the logo entry inside the settings
    // string, and are listed in that order. A remote address yields no file to load.
    EXPECT_EQ(CRVSettings::pictureFiles(arguments), (std::vector<QUrl>{background, logo}));
    EXPECT_TRUE(CRVSettings::pictureFiles({{"Settings", "logoImage.relative=https://example.com/a.png"}}).empty());

    QImage blue(3, 3, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    QImage green = blue;
    green.fill(Qt::green);
    // The image supplied for red.png is blue on purpose. Had the update opened the file, the
    // background would be red and the check below would fail.
    ASSERT_TRUE(settings.update(arguments, {{background, CRVImage{blue, std::nullopt}},
                                            {logo, CRVImage{green, std::nullopt}}}));
    EXPECT_EQ(look.backgroundImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(look.logoImage().pixelColor(0, 0), QColor(Qt::green));

    // A picture that failed to load travels with its reason, and update returns that text
    // unchanged as its error.
    const auto refused = settings.update(arguments, {{background, CRVImage{QImage(), "Read elsewhere: no picture."}}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (AppleScriptError{Error::unableToProcess, "Read elsewhere: no picture."}));
}

// The running program's update reads the pictures it names on a thread of the pool and answers
// later, on the backend's thread; one that names none answers at once.
TEST(ModelScriptingBackendUpdateTest, PicturesAreReadElsewhereAndTheUpdateAnswersLater)
{
    QTemporaryDir folder;
    QImage red(6, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString file = folder.filePath("red.png");
    ASSERT_TRUE(red.save(file, "PNG"));
    ScriptManager store;
    ModelScriptingBackend backend(store, ScriptingServices{}, nullptr);
    const QUuid settings = *backend.makeSettings(0);
    std::optional<ScriptResult<void>> answer;
    std::thread::id answerThread;
    // Records the result together with the thread that delivers it. An empty answer means the
    // callback has not run yet, which is why it is reset between the two updates.
    const auto answered = [&](ScriptResult<void> result) {
        answer = std::move(result);
        answerThread = std::this_thread::get_id();
    };

    backend.updateSettings(settings, {{"ThemeName", "dracula"}}, answered);
    ASSERT_TRUE(answer) << "answered at once";
    ASSERT_TRUE(*answer);
    answer.reset();
    backend.updateSettings(settings, {{"Settings", "drawLogo=true;logoImage.relative=" + file}}, answered);
    // This check does not race with the pool thread: the answer is delivered on the present
    // thread, which gets no chance to run the callback before the wait below.
    EXPECT_FALSE(answer) << "answered before the picture was read";
    ASSERT_TRUE(testing::waitFor([&] { return answer.has_value(); }, 20000));
    ASSERT_TRUE(*answer) << answer->error().text();
    // The callback must run on the thread that made the backend, although the file was read on
    // another one.
    EXPECT_EQ(answerThread, std::this_thread::get_id());
    const SettingsObject& look = store.settings().front()->settingsObject();
    EXPECT_EQ(look.logoImage().pixelColor(0, 0), QColor(Qt::red));
    // The theme from the first update survives the second, so an update changes only what its
    // arguments name.
    EXPECT_EQ(look.textThemeName(), "dracula");
}

// Each save test starts with an empty presets folder and a manager that writes into it, so
// whatever presetFiles lists was put there by the test or by the save.
class CRVSettingsSaveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QStringList presetFiles() const { return QDir(folder.path()).entryList(QDir::Files); }

    QTemporaryDir folder;
    // Built from the path of folder, so folder has to be declared first.
    SnapshotSettingsManager presets{std::filesystem::path(folder.path().toStdString())};
    CRVSettings settings;
    testing::PresentedErrors presented;
};

TEST_F(CRVSettingsSaveTest, TheLookIsStoredAsAUserPresetOfThatName)
{
    settings.settingsObject().setTextThemeName("monokai");
    ASSERT_TRUE(settings.save({{"Name", "Evening"}}, presets));
    ASSERT_EQ(presetFiles(), QStringList{"Evening.snapshotsettings"});
    // Read back from disk through the manager's own loader, which shows that the file is a valid
    // preset and not merely present.
    const auto stored =
        SnapshotSettingsManager::loadUserSnapshotSettings(folder.filePath("Evening.snapshotsettings").toStdString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "Evening");
    EXPECT_EQ(stored->effectiveSnapshotAttributes().textAttributes.themeName(), "monokai");
}

TEST_F(CRVSettingsSaveTest, WithoutANameTextNothingIsWritten)
{
    // Three ways to have no usable name: no argument, a number instead of text, and a key in lower
    // case. Argument names are case-sensitive, so name does not count as Name.
    const ScriptArguments nameless[] = {{}, {{"Name", 12}}, {{"name", "Low"}}};
    for (const ScriptArguments& arguments : nameless) {
        const auto saved = settings.save(arguments, presets);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), AppleScriptError{Error::invalid});
    }
    EXPECT_TRUE(presetFiles().isEmpty());
}

TEST_F(CRVSettingsSaveTest, ARefusedNameIsReportedWithItsReasonAndShownToNobody)
{
    testing::CapturedLog log(wren::LogLevel::error);
    for (const char* name : {"", "../escape", "a/b", ".hidden"}) {
        SCOPED_TRACE(name);
        const auto saved = settings.save({{"Name", QString::fromLatin1(name)}}, presets);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().number(), 5);
        EXPECT_EQ(saved.error().text(), "The preset name cannot be used as a file name.");
    }
    EXPECT_TRUE(presetFiles().isEmpty());
    // The name ../escape would resolve to a file beside the presets folder, where presetFiles does
    // not look, so it is checked separately.
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("../escape.snapshotsettings")));
    // Each refusal logged once by the save; other work of the process may log beside it.
    const auto errors = log.errors();
    // Only entries carrying the save's own marker are counted: four refused names must give
    // exactly four of them.
    EXPECT_EQ(std::ranges::count_if(errors, [](const std::string& entry) {
                  return entry.find("saveUserSnapshotSettings(snapshotSettings:with:)") != std::string::npos;
              }),
              4);
    EXPECT_TRUE(presented.empty());
}

// The presets listing reads no file over 4 MiB: a look that would make one is refused rather than
// saved to be never shown.
TEST_F(CRVSettingsSaveTest, ALookTooLargeForThePresetsListingIsRefusedWithItsReason)
{
    // Four bytes per pixel make 1200 × 1200 × 4 = 5,760,000 bytes, above the limit of 4 ×
    // 1,048,576 = 4,194,304. Random pixels hardly shrink under lossless compression, whereas a
    // plain colour of the same size would fit easily. The fixed seed gives the same picture in
    // every run.
    QImage noise(1200, 1200, QImage::Format_ARGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        random.fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
    settings.settingsObject().setBackgroundImage(noise);
    testing::CapturedLog log(wren::LogLevel::error);
    const auto saved = settings.save({{"Name", "Noise"}}, presets);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().number(), 5);
    EXPECT_EQ(saved.error().text(),
              "The preset is too large to be listed. "
              "A preset file holds at most 4 MiB; use smaller pictures in the look.");
    // The refusal must leave nothing behind, not even a partly written file.
    EXPECT_TRUE(presetFiles().isEmpty());
    EXPECT_TRUE(log.containsError("saveUserSnapshotSettings(snapshotSettings:with:):144 error : "));
    EXPECT_TRUE(presented.empty());
}

TEST_F(CRVSettingsSaveTest, AFileThatCannotBeWrittenIsReportedAndShownToNobody)
{
    // The obstacles are prepared by functions rather than up front, so each one is set up only
    // when its case runs. Opening the file for writing creates it, and it closes again at once
    // when the temporary object ends.
    const struct {
        const char* name;
        std::function<std::filesystem::path()> presetsFolder;
        const char* text;
    } cases[] = {
        // A file stands where the presets folder goes.
        {"no folder",
         [&] {
             (void)QFile(folder.filePath("file")).open(QIODevice::WriteOnly);
             return folder.filePath("file/presets").toStdString();
         },
         "Presets cannot be saved."},
        // A folder stands where the preset file goes.
        {"no file", [&] { (void)QDir(folder.path()).mkdir("Taken.snapshotsettings"); return folder.path().toStdString(); },
         "The settings file could not be written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::CapturedLog log(wren::LogLevel::error);
        // Uses its own manager, since the first case needs a folder path that cannot exist: a
        // plain file stands in the middle of it. In the second case the name Taken leads to
        // Taken.snapshotsettings, which is already a folder.
        SnapshotSettingsManager failing(c.presetsFolder());
        const auto saved = settings.save({{"Name", "Taken"}}, failing);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().number(), 5);
        // Compared by its start only, as further detail may follow the fixed sentence.
        EXPECT_TRUE(saved.error().text().starts_with(c.text)) << saved.error().text();
        EXPECT_TRUE(log.containsError("saveUserSnapshotSettings(snapshotSettings:with:):144 error : "));
    }
    EXPECT_TRUE(presented.empty());
}

} // namespace
} // namespace corvane
