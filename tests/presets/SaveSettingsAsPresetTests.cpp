/*
 * Checks which typed preset names are accepted and how the editor's command saves a document's
 * look under one. The fixture builds an editor whose name prompt returns `typed` and whose presets
 * go to a temporary folder. A test shows a document, sets `typed`, runs the command, then looks at
 * what reached the folder, the prompts and the presented errors.
 */
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/main-view/MainViewController.h"
#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/services/ErrorPresenter.h"
#include "tests/support/DocumentOfType.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A typed name is trimmed before it is checked.
TEST(UserPresetsTest, NamesAreTrimmedPlainFileNames)
{
    struct Case {
        QString typed;
        std::optional<QString> name; // none: refused
    };
    // Trimming comes first, so "  padded  " passes as "padded" while "   " is left empty and
    // refused like "". The null character is added as a QChar because a plain literal would end at
    // it.
    for (const Case& c : {Case{"My look", QString("My look")}, Case{"  padded  ", QString("padded")},
                          Case{"", std::nullopt}, Case{"   ", std::nullopt}, Case{"../x", std::nullopt},
                          Case{"a/b", std::nullopt}, Case{".hidden", std::nullopt},
                          Case{QString("nul") + QChar(u'\0'), std::nullopt}, Case{"Été 2024", QString("Été 2024")}}) {
        SCOPED_TRACE(c.typed.toStdString());
        const auto valid = SnapshotSettingsManager::validName(c.typed);
        // Fatal, because the branch below reads c.name whenever a name was accepted, and a case
        // that expects a refusal has none to read.
        ASSERT_EQ(valid.has_value(), c.name.has_value());
        if (valid) {
            EXPECT_EQ(*valid, *c.name);
        } else {
            EXPECT_EQ(valid.error(), UserPresetsError::invalidName);
        }
    }
}

// The editor's command: a copy of the document's look, without what belongs to its content.
class SaveSettingsAsPresetTest : public ::testing::Test {
protected:
    // Declared before `folder`, which is built from its path: members are initialised in the order
    // they are declared.
    QTemporaryDir temporary;
    fs::path folder = fs::path(temporary.path().toStdString()) / "Presets";
    testing::PresentedErrors presented;
    // Read when the prompt runs, not when the editor is made, so a test may set it after
    // makeEditor(). None stands for a cancelled prompt.
    std::optional<QString> typed;
    std::vector<QString> prompts;

    std::unique_ptr<MainViewController> makeEditor()
    {
        MainViewServices services = MainViewServices::standard();
        services.runTextInput = [this](const QString& message) {
            prompts.push_back(message);
            return typed;
        };
        services.confirm = [](const QString&) { return false; };
        services.runSelectionTip = [] {};
        services.userPresets = std::make_shared<SnapshotSettingsManager>(folder);
        return std::make_unique<MainViewController>(nullptr, services);
    }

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

    // Counts entries of any kind, without going into sub-folders. A directory iterator throws on a
    // folder that does not exist, so a missing one is counted as zero first.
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
    typed = "  Banner  ";
    editor->saveSettingsAsPreset();

    // Comparing the whole list also shows that the name was asked for just once.
    EXPECT_EQ(prompts, std::vector<QString>{"Settings name"});
    const auto preset = SnapshotSettings::read(folder / "Banner.snapshotsettings");
    ASSERT_TRUE(preset) << "saved under the trimmed name";
    EXPECT_EQ(preset->id, "6ff29916f99fff9d2494d28e721ae77e");
    EXPECT_TRUE(preset->snapshotAttributes->annotationsAttributes.annotations.empty());
    EXPECT_FALSE(preset->snapshotAttributes->annotationsAttributes.hasAnnotations);
    EXPECT_EQ(preset->snapshotAttributes->imageSize, "w=1200,h=630") << "the look itself is kept";
    EXPECT_EQ(document->snapshotSettings().snapshotAttributes->annotationsAttributes.annotations.size(), 1u);
    EXPECT_TRUE(presented.empty());
}

TEST_F(SaveSettingsAsPresetTest, CancelAndEmptyWriteNothingAndRefusedNamesAreShown)
{
    struct Case {
        const char* name;
        std::optional<QString> typed;
        std::size_t shown;
    };
    // A cancelled prompt and an empty one end quietly, while three spaces count as a typed name
    // and are refused with one error.
    for (const Case& c : {Case{"cancel", std::nullopt, 0}, Case{"empty", QString(), 0},
                          Case{"only spaces", QString("   "), 1},
                          Case{"escaping", QString("../x"), 1}, Case{"hidden", QString(".x"), 1},
                          Case{"slash", QString("a/b"), 1}}) {
        SCOPED_TRACE(c.name);
        presented.clear();
        auto editor = makeEditor();
        editor->showDocument(annotatedDocument(), false);
        typed = c.typed;
        editor->saveSettingsAsPreset();
        EXPECT_EQ(presetFiles(), 0u);
        // From the Presets folder, "../x" would resolve to x.snapshotsettings one level up.
        EXPECT_FALSE(fs::exists(folder.parent_path() / "x.snapshotsettings")) << "nothing outside the folder";
        ASSERT_EQ(presented.size(), c.shown);
        if (c.shown) {
            EXPECT_EQ(presented.front().description, errorDescription(UserPresetsError::invalidName));
        }
    }
}

} // namespace
} // namespace corvane
