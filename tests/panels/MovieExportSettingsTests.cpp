/*
 * Checks the controls a movie export adds to the save panel, alone and inside the panel. The
 * controller keeps format, frame rate and size as plain values; its pop-ups change them, and a
 * change of format also updates the panel's file type and name. FileSelector takes a callback that
 * receives the prepared QFileDialog and returns its result code, so the tests can act as the user
 * without a dialog waiting for input. The values have to remain readable after the panel is gone.
 */
#include "Corvane/export/FileSelector.h"
#include "Corvane/export/MovieExportSettingsViewController.h"

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvane::movie_export_settings_tests {
namespace {

QStringList itemTitles(const QComboBox& popUp)
{
    QStringList titles;
    for (int index = 0; index < popUp.count(); ++index) titles.append(popUp.itemText(index));
    return titles;
}

// Picks an item by title, as a user would. The assertion returns from this helper only, so the
// calling test goes on after a missing title, but index -1 is never set. setCurrentIndex signals
// only a real change, so choosing the current item again has no effect.
void choose(QComboBox& popUp, const QString& title)
{
    const int index = popUp.findText(title);
    ASSERT_GE(index, 0) << title.toStdString();
    popUp.setCurrentIndex(index);
}

TEST(MovieExportSettingsTest, StartsAsAQuicktimeMovieAtSixtyFramesOfAutomaticSize)
{
    MovieExportSettingsViewController accessory;
    EXPECT_EQ(accessory.exportFormat, SnapshotFormat::mov);
    EXPECT_EQ(accessory.frameRate, 60);
    EXPECT_EQ(accessory.imageSize, ImageSize::automatic());

    ASSERT_NE(accessory.view(), nullptr);
    EXPECT_EQ(itemTitles(*accessory.formatPopUp),
              QStringList({"Quicktime Movie File", "MP4 Movie File", "Gif file", "Animated PNG file"}));
    EXPECT_EQ(accessory.formatPopUp->currentText(), "Quicktime Movie File");
    EXPECT_EQ(itemTitles(*accessory.frameRatePopUp), QStringList({"15", "30", "60", "120"}));
    EXPECT_EQ(accessory.frameRatePopUp->currentText(), "60");
    EXPECT_EQ(itemTitles(*accessory.sizePopUp), QStringList({"Auto", "720p", "1080p"}));
    EXPECT_EQ(accessory.sizePopUp->currentText(), "Auto");
    EXPECT_FALSE(accessory.imgeSizeStackView->isHidden());

    EXPECT_EQ(accessory.formatPopUp->accessibleName(), "Format");
    EXPECT_EQ(accessory.frameRatePopUp->accessibleName(), "Frame Rate");
    EXPECT_EQ(accessory.sizePopUp->accessibleName(), "Size");
    // Loading the view changed none of the values.
    EXPECT_EQ(accessory.exportFormat, SnapshotFormat::mov);
    EXPECT_EQ(accessory.frameRate, 60);
    EXPECT_EQ(accessory.imageSize, ImageSize::automatic());
}

TEST(MovieExportSettingsTest, FrameRateIsTheChosenTitleOrTheFirstRate)
{
    MovieExportSettingsViewController accessory;
    // The result is dropped: the call is there to load the view before its pop-ups are used.
    accessory.view();
    choose(*accessory.frameRatePopUp, "30");
    EXPECT_EQ(accessory.frameRate, 30);
    choose(*accessory.frameRatePopUp, "120");
    EXPECT_EQ(accessory.frameRate, 120);

    // The whole title has to be a number. "0" is one and gives 0, while "24fps" is not and falls
    // back to 15, the first rate in the list.
    const std::vector<std::pair<QString, int>> cases{{"30", 30}, {"0", 0}, {"abc", 15}, {"", 15}, {"24fps", 15}};
    for (const auto& [title, rate] : cases) {
        QComboBox popUp;
        popUp.addItem(title);
        // Starting from 60 in each round tells the fallback of 15 apart from a value left by the
        // round before.
        accessory.frameRate = 60;
        accessory.changeFrameRate(&popUp);
        EXPECT_EQ(accessory.frameRate, rate) << title.toStdString();
    }

    // A pop-up without items has no current title, unlike one holding an item with an empty title:
    // the first leaves the rate at 60, the second gives 15. A null pop-up also changes nothing.
    accessory.frameRate = 60;
    QComboBox empty;
    accessory.changeFrameRate(&empty);
    accessory.changeFrameRate(nullptr);
    EXPECT_EQ(accessory.frameRate, 60);
}

TEST(MovieExportSettingsTest, SizeIsTheEntryAtTheChosenIndexAndABadIndexIsIgnored)
{
    MovieExportSettingsViewController accessory;
    accessory.view();
    choose(*accessory.sizePopUp, "1080p");
    EXPECT_EQ(accessory.imageSize, ImageSize::hd1080());
    EXPECT_EQ(accessory.imageSize.exportSize(), QSize(1920, 1080));
    choose(*accessory.sizePopUp, "720p");
    EXPECT_EQ(accessory.imageSize, ImageSize::hd720());

    // A pop-up with more items than there are sizes keeps the size chosen so far.
    QComboBox longer;
    longer.addItems({"a", "b", "c", "d", "e"});
    longer.setCurrentIndex(4);
    accessory.changeSize(&longer);
    EXPECT_EQ(accessory.imageSize, ImageSize::hd720());
    // There are three sizes, at indexes 0 to 2, so 3 is the first index past the end and 4 lies
    // well beyond it.
    longer.setCurrentIndex(3);
    accessory.changeSize(&longer);
    EXPECT_EQ(accessory.imageSize, ImageSize::hd720());

    QComboBox empty;
    accessory.changeSize(&empty);
    accessory.changeSize(nullptr);
    EXPECT_EQ(accessory.imageSize, ImageSize::hd720());

    // Only the index counts: the item titled "a" still selects the automatic size.
    longer.setCurrentIndex(0);
    accessory.changeSize(&longer);
    EXPECT_EQ(accessory.imageSize, ImageSize::automatic());
}

TEST(MovieExportSettingsTest, FormatShowsTheSizeRowForMoviesOnly)
{
    MovieExportSettingsViewController accessory;
    accessory.view();
    // The view starts on Quicktime and no row repeats the format before it, so choosing a title is
    // a real change and runs the handler. The order of the rows matters for that.
    const std::vector<std::tuple<QString, SnapshotFormat, bool>> cases{
        {"Gif file", SnapshotFormat::gif, false},
        {"MP4 Movie File", SnapshotFormat::mp4, true},
        {"Animated PNG file", SnapshotFormat::apng, false},
        {"Quicktime Movie File", SnapshotFormat::mov, true},
    };
    for (const auto& [title, format, sizeShown] : cases) {
        choose(*accessory.formatPopUp, title);
        EXPECT_EQ(accessory.exportFormat, format) << title.toStdString();
        EXPECT_EQ(accessory.imgeSizeStackView->isHidden(), !sizeShown) << title.toStdString();
    }

    // Without a panel the format still changes.
    EXPECT_EQ(accessory.panel, nullptr);
    // The format comes from the item's data and not its title: "Gif file" without data does not
    // select gif, and the format is mov, as the last row left it.
    QComboBox withoutData;
    withoutData.addItem("Gif file");
    accessory.changeFormat(&withoutData);
    EXPECT_EQ(accessory.exportFormat, SnapshotFormat::mov);
}

TEST(MovieExportSettingsTest, RenamedReplacesTheLastExtension)
{
    // Only the part after the last dot is replaced, so "My.Clip.mov" keeps "My.Clip". The leading
    // dot of ".hidden" starts a name, not an extension, so the new one is appended. An empty name
    // stays empty rather than becoming a bare extension, and apng files end in png.
    const std::vector<std::tuple<QString, SnapshotFormat, QString>> cases{
        {"Clip.mov", SnapshotFormat::gif, "Clip.gif"},
        {"Clip", SnapshotFormat::gif, "Clip.gif"},
        {"Clip.gif", SnapshotFormat::apng, "Clip.png"},
        {"My.Clip.mov", SnapshotFormat::mp4, "My.Clip.mp4"},
        {".hidden", SnapshotFormat::mov, ".hidden.mov"},
        {"", SnapshotFormat::gif, ""},
    };
    for (const auto& [name, format, expected] : cases)
        EXPECT_EQ(MovieExportSettingsViewController::renamed(name, format), expected) << name.toStdString();
}

// The save panel as the main view's export action runs it, answered through the seam.
TEST(MovieExportSettingsTest, SavePanelFollowsTheFormatAndGivesTheChosenFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MovieExportSettingsViewController accessory;
    // The checks inside the callback count only if it is called, which this flag proves
    // afterwards.
    bool ran = false;
    FileSelector selector([&](QFileDialog& panel) {
        ran = true;
        // The accessory is a widget placed inside the dialog, which works only with Qt's own
        // dialog and not with the platform's.
        EXPECT_TRUE(panel.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(panel.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(panel.windowTitle(), "Export snapshot");
        EXPECT_EQ(panel.labelText(QFileDialog::Accept), "Export");
        EXPECT_EQ(accessory.panel, &panel);
        EXPECT_TRUE(panel.isAncestorOf(accessory.view()));
        // Four types are passed to runSavePanel below, but the accessory's current format narrows
        // them to one.
        EXPECT_EQ(FileSelector::allowedFileTypes(panel), QStringList({"mov"})) << "only the chosen format's";
        EXPECT_EQ(FileSelector::nameFieldValue(panel), "Clip.mov");

        // One choice has to update three things together: the allowed type with its filter, the
        // extension in the name field, and the size row, which is hidden for a GIF.
        choose(*accessory.formatPopUp, "Gif file");
        EXPECT_EQ(FileSelector::allowedFileTypes(panel), QStringList({"gif"}));
        EXPECT_EQ(panel.nameFilters(), QStringList({"*.gif"}));
        EXPECT_EQ(FileSelector::nameFieldValue(panel), "Clip.gif");
        EXPECT_TRUE(accessory.imgeSizeStackView->isHidden());

        choose(*accessory.formatPopUp, "MP4 Movie File");
        EXPECT_EQ(FileSelector::allowedFileTypes(panel), QStringList({"mp4"}));
        EXPECT_EQ(FileSelector::nameFieldValue(panel), "Clip.mp4");
        EXPECT_FALSE(accessory.imgeSizeStackView->isHidden());
        choose(*accessory.sizePopUp, "720p");
        choose(*accessory.frameRatePopUp, "30");

        panel.setDirectory(folder.path());
        FileSelector::setNameFieldValue(panel, "Clip.mp4");
        return int(QDialog::Accepted);
    });

    const auto url = selector.runSavePanel("Clip.mov", QStringList{"mov", "mp4", "gif", "png"}, &accessory);
    ASSERT_TRUE(ran);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(*url, std::filesystem::path(folder.filePath("Clip.mp4").toStdString()));
    // The caller reads the accessory after the panel has gone.
    EXPECT_EQ(accessory.panel, nullptr);
    // A QWidget deletes its children, so the view must be taken out of the panel before the panel
    // is destroyed. A view still parented there would go with it, and the accessory would hold a
    // dangling pointer.
    EXPECT_EQ(accessory.view()->parent(), nullptr);
    EXPECT_EQ(accessory.exportFormat, SnapshotFormat::mp4);
    EXPECT_EQ(accessory.frameRate, 30);
    EXPECT_EQ(accessory.imageSize, ImageSize::hd720());
}

// A typed name whose extension is another format's keeps it and gets the chosen format's too, so
// that a movie is never written under a picture's name.
TEST(MovieExportSettingsTest, ConfirmingATypedNameKeepsTheChosenFormatsExtension)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The chosen format is mov throughout. An extension that already matches, in either case, is
    // kept, so "clip.MOV" stays as typed. Otherwise mov is appended and nothing is removed:
    // ".2024" is part of the name, not a format.
    const std::pair<QString, QString> cases[] = {
        {"clip.gif", "clip.gif.mov"},
        {"clip", "clip.mov"},
        {"clip.MOV", "clip.MOV"},
        {"holiday.2024", "holiday.2024.mov"},
    };
    for (const auto& [typed, written] : cases) {
        MovieExportSettingsViewController accessory;
        FileSelector selector([&](QFileDialog& panel) {
            panel.setDirectory(folder.path());
            FileSelector::setNameFieldValue(panel, typed);
            // QFileDialog's accept is protected, so it is called by name through the meta-object.
            // The temporary folder holds no file with these names, so no question about
            // overwriting comes up.
            QMetaObject::invokeMethod(&panel, "accept"); // the panel's own Export button
            return panel.result();
        });
        const auto url = selector.runSavePanel("Clip.mov", QStringList{"mov", "mp4", "gif", "png"}, &accessory);
        ASSERT_TRUE(url.has_value()) << typed.toStdString();
        EXPECT_EQ(*url, std::filesystem::path(folder.filePath(written).toStdString())) << typed.toStdString();
        EXPECT_EQ(accessory.exportFormat, SnapshotFormat::mov);
    }
}

TEST(MovieExportSettingsTest, SavePanelGivesNoFileWhenCancelledOrLeftWithoutAName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* what;
        QString proposedName;
        int response;
        bool givesFile;
    };
    const Case cases[] = {
        {"cancelled", "Clip.mov", QDialog::Rejected, false},
        {"confirmed", "Clip.mov", QDialog::Accepted, true},
        {"confirmed without a name", "", QDialog::Accepted, false},
    };
    for (const Case& item : cases) {
        // "unset" differs from all the proposed names, so the comparison for the empty name cannot
        // pass by accident.
        QString shownName = "unset";
        FileSelector selector([&](QFileDialog& panel) {
            shownName = FileSelector::nameFieldValue(panel);
            EXPECT_TRUE(FileSelector::allowedFileTypes(panel).isEmpty());
            // The name is read before the directory changes and put back after it, so the panel is
            // confirmed with the proposed name whatever the change does to the field.
            const QString name = FileSelector::nameFieldValue(panel);
            panel.setDirectory(folder.path());
            FileSelector::setNameFieldValue(panel, name);
            return item.response;
        });
        // Without a list of types or an accessory the panel has no file type limits. Confirming is
        // not enough for a result: the name must not be empty either.
        const auto url = selector.runSavePanel(item.proposedName, std::nullopt);
        EXPECT_EQ(url.has_value(), item.givesFile) << item.what;
        EXPECT_EQ(shownName, item.proposedName) << item.what;
    }
}

} // namespace
} // namespace corvane::movie_export_settings_tests
