/*
 * Tests the store that keeps a look as a named file in a folder, first on its own and then through
 * the editor command that asks for the name. The first two tests look at name checking and the
 * standard folder and write nothing. The fixtures put the preset folder inside a fresh temporary
 * directory, so a test starts without presets and can also look beside the folder for stray files.
 * The editor's tests reuse that fixture and replace the prompts by lambdas: a test sets the text
 * to be typed, runs the command, then reads the files and the presented errors.
 */
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/presets/UserPresets.h"
#include "Corvane/services/ErrorPresenter.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <fstream>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Trimming comes before the check: "  padded  " becomes "padded", while three spaces trim to
// nothing and are refused like the empty name. Separators, a leading dot and an embedded NUL are
// refused because the name becomes part of a file path. Accents and inner spaces are fine.
TEST(UserPresetsTest, NamesAreTrimmedPlainFileNames)
{
    struct Case {
        QString typed;
        std::optional<QString> name; // none: refused
    };
    // The NUL is appended as a QChar because a plain string literal would end at it, and the case
    // would then test the valid name "nul".
    for (const Case& c : {Case{"My look", QString("My look")}, Case{"  padded  ", QString("padded")},
                          Case{"", std::nullopt}, Case{"   ", std::nullopt}, Case{"../x", std::nullopt},
                          Case{"a/b", std::nullopt}, Case{".hidden", std::nullopt},
                          Case{QString("nul") + QChar(u'\0'), std::nullopt}, Case{"Été 2024", QString("Été 2024")}}) {
        SCOPED_TRACE(c.typed.toStdString());
        const auto valid = UserPresets::validName(c.typed);
        // Both sides must agree before either optional is dereferenced below. A mismatch ends the
        // test here, so the cases after it do not run.
        ASSERT_EQ(valid.has_value(), c.name.has_value());
        if (valid) {
            EXPECT_EQ(*valid, *c.name);
        } else {
            EXPECT_EQ(valid.error(), UserPresetsError::invalidName);
        }
    }
}

TEST(UserPresetsTest, TheStandardFolderIsTheApplicationFoldersPresets)
{
    EXPECT_EQ(UserPresets::standardFolder(),
              testing::TemporaryXdgHomes::dataHome() / "com.wrenfold.Corvane" / "SnapshotSettings");
}

class UserPresetsSavingTest : public ::testing::Test {
protected:
    // Declared before the folder, whose initializer reads this path. The directory is removed with
    // the fixture, presets included.
    QTemporaryDir temporary;
    // Not created here, so a first save has to create the folder itself.
    fs::path folder = fs::path(temporary.path().toStdString()) / "Presets";
    testing::PresentedErrors presented;
};

// The name decides both the file and the id, so saving twice under one name meets the same file.
// The list callback runs once for each successful save, including one that replaces a preset.
TEST_F(UserPresetsSavingTest, APresetIsWrittenUnderItsNameWithTheNamesDigestAndReplacedBySameName)
{
    UserPresets presets(folder);
    int listChanges = 0;
    presets.onListChanged = [&] { ++listChanges; };
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    // A marker that must not survive: the id read back is the digest of the name, not the one the
    // settings came with.
    settings.id = "ORIGINAL-ID";

    const auto written = presets.saveUserSnapshotSettings(settings, "My look");
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, folder / "My look.snapshotsettings");
    auto read = SnapshotSettings::read(*written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, "5991c256cf2c89344bae9c2233d8eaeb") << "the lower-case MD5 of the name";
    EXPECT_EQ(read->name, "My look");
    EXPECT_EQ(listChanges, 1);

    // The second save differs from the first in this value, so one file holding the new value
    // proves that it was overwritten.
    settings.snapshotAttributes->imageSize = "w=10,h=10";
    ASSERT_TRUE(presets.saveUserSnapshotSettings(settings, "My look"));
    // Counting directory entries would also reveal a leftover working file, not only a second
    // preset.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "replaced, not added";
    EXPECT_EQ(SnapshotSettings::read(*written)->snapshotAttributes->imageSize, "w=10,h=10");
    EXPECT_EQ(listChanges, 2);
    EXPECT_TRUE(presented.empty());
}

// A regular file stands where the folder should be, so the write fails whatever the user's
// permissions are, even for root. The failure must come back as an error, be logged once and be
// shown once, and the list callback must stay silent.
TEST_F(UserPresetsSavingTest, AFailedWriteIsLoggedAndShownAndTheListStays)
{
    fs::create_directories(folder.parent_path());
    { std::ofstream(folder.string()) << "a file where the folder should be"; }
    const testing::CapturedLog log;
    UserPresets presets(folder);
    int listChanges = 0;
    presets.onListChanged = [&] { ++listChanges; };
    const auto written = presets.saveUserSnapshotSettings(SnapshotSettings::makeBuiltInDefault(), "Look");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), UserPresetsError::cannotWrite);
    ASSERT_EQ(log.errors().size(), 1u);
    // Only parts of the message are looked for, so the wording around them may change without
    // breaking the test.
    EXPECT_NE(log.errors().front().find("saveUserSnapshotSettings(snapshotSettings:with:)"), std::string::npos);
    EXPECT_NE(log.errors().front().find("144"), std::string::npos);
    EXPECT_EQ(presented.size(), 1u);
    EXPECT_EQ(listChanges, 0);
}

// The editor's command: a copy of the document's look, without what belongs to its content.
class SaveSettingsAsPresetTest : public UserPresetsSavingTest {
protected:
    // What the prompt answers, with none standing for Cancel. The lambda reads it when the prompt
    // runs, so a test may set it after making the editor.
    std::optional<QString> typed;
    std::vector<QString> prompts;

    // Starts from the standard services and replaces the ones that would wait for a user, then
    // points the presets at the fixture's folder. The prompt lambda captures the fixture, so the
    // editor must not outlive it; the tests keep it in a local variable.
    std::unique_ptr<MainViewController> makeEditor()
    {
        MainViewServices services = MainViewServices::standard();
        services.runTextInput = [this](const QString& message) {
            prompts.push_back(message);
            return typed;
        };
        services.confirm = [](const QString&) { return false; };
        services.runSelectionTip = [] {};
        services.userPresets = std::make_shared<UserPresets>(folder);
        return std::make_unique<MainViewController>(nullptr, services);
    }

    // One rectangle and its flag stand for what belongs to the content, the image size for what
    // belongs to the look. The save command has to drop the first two and keep the third.
    static std::shared_ptr<CorvaneDocument> annotatedDocument()
    {
        auto document = testing::makeDocument(ContentType::text);
        SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
        AnnotationAttributes annotation;
        annotation.type = AnnotationType::rectangle;
        annotation.values = {0, 0, 10, 10};
        settings.snapshotAttributes->annotationsAttributes.annotations.push_back(annotation);
        settings.snapshotAttributes->annotationsAttributes.hasAnnotations = true;
        settings.snapshotAttributes->imageSize = "w=1200,h=630";
        document->setSnapshotSettings(settings);
        return document;
    }

    // A missing folder counts as no presets. Without the check the directory iterator would throw,
    // because the folder does not exist until something is saved.
    std::size_t presetFiles() const
    {
        if (!fs::exists(folder)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST_F(SaveSettingsAsPresetTest, TheLookIsKeptWithoutItsAnnotationsAndTheDocumentKeepsThem)
{
    auto editor = makeEditor();
    const auto document = annotatedDocument();
    editor->showDocument(document, false);
    // The prompt hands the spaces on untouched, so the file name "Banner" below shows that the
    // command's path trims them.
    typed = "  Banner  ";
    editor->saveSettingsAsPreset();

    EXPECT_EQ(prompts, std::vector<QString>{"Settings name"});
    const auto preset = SnapshotSettings::read(folder / "Banner.snapshotsettings");
    ASSERT_TRUE(preset) << "saved under the trimmed name";
    EXPECT_EQ(preset->id, "6ff29916f99fff9d2494d28e721ae77e");
    EXPECT_TRUE(preset->snapshotAttributes->annotationsAttributes.annotations.empty());
    EXPECT_FALSE(preset->snapshotAttributes->annotationsAttributes.hasAnnotations);
    EXPECT_EQ(preset->snapshotAttributes->imageSize, "w=1200,h=630") << "the look itself is kept";
    // The annotation is removed from a copy: the document on screen still has its one rectangle
    // after the save.
    EXPECT_EQ(document->snapshotSettings().snapshotAttributes->annotationsAttributes.annotations.size(), 1u);
    EXPECT_TRUE(presented.empty());
}

// Cancel and an empty answer both end quietly. Three spaces are an answer, though one that trims
// to nothing, so they are refused with an error like the names that are not plain file names.
TEST_F(SaveSettingsAsPresetTest, CancelAndEmptyWriteNothingAndRefusedNamesAreShown)
{
    struct Case {
        const char* name;
        std::optional<QString> typed;
        std::size_t shown;
    };
    for (const Case& c : {Case{"cancel", std::nullopt, 0}, Case{"empty", QString(), 0},
                          Case{"only spaces", QString("   "), 1},
                          Case{"escaping", QString("../x"), 1}, Case{"hidden", QString(".x"), 1},
                          Case{"slash", QString("a/b"), 1}}) {
        SCOPED_TRACE(c.name);
        // The presented errors gather across the loop, so they are cleared for the count below to
        // belong to this case alone.
        presented.clear();
        auto editor = makeEditor();
        editor->showDocument(annotatedDocument(), false);
        typed = c.typed;
        editor->saveSettingsAsPreset();
        EXPECT_EQ(presetFiles(), 0u);
        // Joined to the folder unchecked, "../x" would land exactly here, one level above the
        // presets.
        EXPECT_FALSE(fs::exists(folder.parent_path() / "x.snapshotsettings")) << "nothing outside the folder";
        ASSERT_EQ(presented.size(), c.shown);
        if (c.shown) {
            EXPECT_EQ(presented.front().description, errorDescription(UserPresetsError::invalidName));
        }
    }
}

} // namespace
} // namespace corvane
