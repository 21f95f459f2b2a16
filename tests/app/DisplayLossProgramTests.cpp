// The built program losing its display (the X server gone, the session ended), which ends it
// with no quit: what the user changed is on disk all the same.
#include "Corvane/settings/SettingsObject.h"
#include "tests/app/DrivenProgramTest.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::AccessibleState;
using testing::sanitizerScaled;

class DisplayLossProgramTest : public testing::DrivenProgramTest {
protected:
    // A picture's document, written as the only one of the user's documents, so the one the
    // program shows at launch.
    void writeOnlyPictureDocument()
    {
        const QString documents = home.filePath("data/com.wrenfold.Corvane/Corvane Documents");
        ASSERT_TRUE(QDir().mkpath(documents));
        CorvaneDocument document;
        const std::filesystem::path package = QDir(documents).filePath("Picture.corvaneSnapshot").toStdString();
        document.setDocumentUrl(package);
        document.setSnapshotSettings(SnapshotSettings::makeBuiltInDefault());
        ASSERT_TRUE(document.setContent(QImage::fromData(testing::screenshotPng())));
        ASSERT_TRUE(document.save(package));
    }

    std::optional<bool> savedShadow() const
    {
        const std::optional<SnapshotSettings> saved = savedPictureSettings();
        if (!saved) return std::nullopt;
        SettingsObject look;
        look.update(*saved);
        return look.imageDrawShadow();
    }
};

// The display goes just after a change, well before its save was due: the program writes the
// change on its way out, as a quit would.
TEST_F(DisplayLossProgramTest, AChangeMadeJustBeforeTheDisplayGoesIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(writeOnlyPictureDocument());
    const std::optional<bool> shadow = savedShadow();
    ASSERT_TRUE(shadow);
    QProcess& process = launch();
    ASSERT_TRUE(application) << errors(process);
    ASSERT_TRUE(clickOn({"Settings", "button menu", "main"})) << errors(process);
    const auto sidebar = control({"Settings", "filler"});
    ASSERT_TRUE(sidebar && tree->waitForState(*sidebar, AccessibleState::showing)) << errors(process);

    // The change is in the document once the action is answered; its save is 3 s away.
    ASSERT_TRUE(act({"Shadow", "check box", "Image options"}, "Toggle")) << errors(process);
    display.kill();

    ASSERT_TRUE(process.waitForFinished(int(sanitizerScaled(60s).count()))) << "the program ends with its display";
    const std::string log = errors(process);
    EXPECT_NE(log.find("The X11 connection broke"), std::string::npos) << log;
    EXPECT_EQ(log.find("not saved"), std::string::npos) << log;
    EXPECT_EQ(savedShadow(), std::optional<bool>(!*shadow)) << log;
}

} // namespace
} // namespace corvane
