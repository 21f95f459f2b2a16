#include "Corvane/export/MovieExportSavePanel.h"
#include "Corvane/export/MovieExportSettingsViewController.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace corvane {
namespace {

QComboBox& savePanelPopUp(QFileDialog& panel, const char* accessibleName)
{
    for (auto* popUp : panel.findChildren<QComboBox*>())
        if (popUp->accessibleName() == QLatin1String(accessibleName)) return *popUp;
    throw std::runtime_error("no such pop-up in the save panel");
}

// What the user chose under the panel is what the export gets; a new export starts from the
// first choices again, and a cancelled panel gives nothing.
TEST(MovieExportSavePanelTest, GivesTheFileWithTheChoicesMadeUnderIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QWidget window;
    int response = QDialog::Accepted;
    QStringList startingChoices;
    const auto runSavePanel = movieExportSavePanel([&](QFileDialog& panel) {
        EXPECT_EQ(panel.parentWidget(), &window);
        QComboBox& format = savePanelPopUp(panel, "Format");
        QComboBox& rate = savePanelPopUp(panel, "Frame Rate");
        QComboBox& size = savePanelPopUp(panel, "Size");
        startingChoices = {format.currentText(), rate.currentText(), size.currentText()};
        format.setCurrentIndex(format.findText("MP4 Movie File"));
        rate.setCurrentIndex(rate.findText("30"));
        size.setCurrentIndex(size.findText("1080p"));
        panel.setDirectory(folder.path());
        FileSelector::setNameFieldValue(panel, "Clip.mp4");
        return response;
    });

    for (int run = 0; run < 2; ++run) {
        const auto infos = runSavePanel(&window, "Clip.mov", {"mov", "mp4", "gif", "png"});
        EXPECT_EQ(startingChoices, QStringList({"Quicktime Movie File", "60", "Auto"}));
        ASSERT_TRUE(infos);
        EXPECT_EQ(infos->fileFormat, SnapshotFormat::mp4);
        EXPECT_EQ(infos->frameRate, 30);
        EXPECT_EQ(infos->size, ImageSize::hd1080());
        EXPECT_EQ(infos->destinationUrl, std::filesystem::path(folder.filePath("Clip.mp4").toStdString()));
    }
    response = QDialog::Rejected;
    EXPECT_FALSE(runSavePanel(&window, "Clip.mov", {"mov", "mp4", "gif", "png"}));
}

} // namespace
} // namespace corvane
