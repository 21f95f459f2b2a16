/*
 * Tests the save panel of a movie export and the folder choice behind it, without anyone at the
 * screen. A callback stands in for running the dialog: it gets the prepared QFileDialog, plays the
 * user by setting its widgets, and returns the dialog code that decides whether the caller gets a
 * file. The callbacks capture local variables by reference, so a test can change the answer
 * between runs and read what the panel showed. The remembered folder is shared by the tests, so
 * those of FileSelector end by forgetting it.
 */
#include "Corvane/export/DestinationFolder.h"
#include "Corvane/export/MovieExportSavePanel.h"
#include "Corvane/export/MovieExportSettingsViewController.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <fstream>

namespace corvane {
namespace {

QComboBox& savePanelPopUp(QFileDialog& panel, const char* accessibleName)
{
    // The match is on the exact accessible name. A missing pop-up throws, since a reference has no
    // null to return.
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
        // Read before anything is changed, so the second run shows whether the choices of the
        // first one leaked into it.
        startingChoices = {format.currentText(), rate.currentText(), size.currentText()};
        // findText gives -1 for a label that is not there, and that index would clear the pop-up.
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

// Sets an environment variable while it lives.
class ScopedVariable {
public:
    // Members are initialised in the order they are declared, before the body runs, so the old
    // value is saved before it is overwritten. qgetenv gives an empty array both for an unset and
    // for an empty variable; had_ tells them apart.
    ScopedVariable(const char* name, const QByteArray& value) : name_(name), saved_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (had_) qputenv(name_, saved_);
        else qunsetenv(name_);
    }
    // A copy would restore the variable a second time, at the end of its own life.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    QByteArray saved_;
    bool had_;
};

// The first panel opens in the user's videos folder (home without one), later panels in the folder
// of the last file chosen, while that folder is there.
TEST(FileSelectorTest, OpensInTheVideosFolderThenInTheLastFolderUsed)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString videos = home.filePath("My Videos");
    const QString chosenFolder = home.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(home.filePath("config")) && QDir().mkpath(chosenFolder));
    {
        // The inner block closes the stream, so the text is on disk before a panel opens.
        std::ofstream dirs(home.filePath("config/user-dirs.dirs").toStdString());
        dirs << "XDG_VIDEOS_DIR=\"$HOME/My Videos\"\n";
    }
    const ScopedVariable homeVariable("HOME", home.path().toUtf8());
    const ScopedVariable configVariable("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    // A folder left by an earlier test would otherwise decide where the first panel opens.
    forgetRememberedFolder();

    QString openedIn;
    QString answer;
    FileSelector selector([&](QFileDialog& panel) {
        openedIn = panel.directory().absolutePath();
        // An empty answer plays a cancel, which must leave the remembered folder as it was.
        if (answer.isEmpty()) return int(QDialog::Rejected);
        panel.selectFile(answer);
        return int(QDialog::Accepted);
    });
    selector.runSavePanel("Clip.mov", QStringList{"mov"});
    EXPECT_EQ(openedIn, home.path()) << "no videos folder yet";

    ASSERT_TRUE(QDir().mkpath(videos));
    answer = QDir(chosenFolder).filePath("Clip.mov");
    EXPECT_EQ(selector.runSavePanel("Clip.mov", QStringList{"mov"}), std::filesystem::path(answer.toStdString()));
    EXPECT_EQ(openedIn, videos);

    answer.clear();
    selector.runSavePanel("Clip.mov", QStringList{"mov"});
    EXPECT_EQ(openedIn, chosenFolder);
    ASSERT_TRUE(QDir(chosenFolder).removeRecursively());
    selector.runSavePanel("Clip.mov", QStringList{"mov"});
    EXPECT_EQ(openedIn, videos) << "the last folder is gone";
    forgetRememberedFolder();
}

// The panel's Export button refuses a file whose folder cannot take it, saying why, and stays
// open; a folder that can take it closes the panel and keeps nothing of the check.
TEST(FileSelectorTest, RefusesAFolderThatCannotTakeTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The temporary QFile creates the file and closes it at once; its path then serves as a folder
    // that is not one.
    ASSERT_TRUE(QFile(folder.filePath("a file")).open(QIODevice::WriteOnly));
    const struct {
        QString file;
        bool accepted;
        const char* reason;
    } cases[] = {
        {folder.filePath("missing/Clip.mov"), false, "The folder cannot be written (No such file or directory)"},
        {folder.filePath("a file/Clip.mov"), false, "The folder cannot be written (Not a directory)"},
        {QStringLiteral("/proc/Clip.mov"), false, "The folder cannot be written"},
        {folder.filePath("Clip.mov"), true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QMessageBox* told = nullptr;
        // -1 is neither Rejected (0) nor Accepted (1), so a callback that never ran cannot pass
        // for a refusal.
        int result = -1;
        FileSelector selector([&](QFileDialog& panel) {
            panel.findChild<QLineEdit*>("fileNameEdit")->setText(c.file);
            // The slot is protected, so it is called by name. On the same thread the call is
            // direct: accept has returned before the message is looked for.
            QMetaObject::invokeMethod(&panel, "accept"); // the Export button's slot
            told = panel.findChild<QMessageBox*>();
            if (told) {
                EXPECT_TRUE(told->isVisible());
                EXPECT_EQ(told->text(), QStringLiteral("\u201CClip.mov\u201D cannot be saved in \u201C%1\u201D.")
                                            .arg(QFileInfo(c.file).absolutePath()));
                EXPECT_TRUE(told->informativeText().startsWith(QLatin1String(c.reason))) << told->informativeText().toStdString();
            }
            // A refused panel is still open with result 0, so "missing/Clip.mov" gives Rejected, a
            // message and no file.
            result = panel.result();
            return result;
        });
        const auto chosen = selector.runSavePanel("Clip.mov", QStringList{"mov"});
        EXPECT_EQ(result == QDialog::Accepted, c.accepted);
        EXPECT_EQ(told == nullptr, c.accepted);
        EXPECT_EQ(chosen.has_value(), c.accepted);
    }
    // Hidden entries are listed too, so a leftover dot file would show. The accepted Clip.mov is
    // absent as well: choosing a file does not create it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"a file"}) << "the check leaves nothing behind";
    forgetRememberedFolder();
}

} // namespace
} // namespace corvane
