/*
 * Checks that the image size pop-up lists the shared presets, shows the stored choice and stores a
 * new one by its title. The preset model belongs to the shared AppData and outlives each test, so
 * rows added here must be removed again. The panels are unbound before they are deleted, while
 * their settings still exist.
 */
#include "Corvane/panels/GlobalSettingsView.h"
#include "Corvane/settings/AppData.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <gtest/gtest.h>

namespace corvane::global_settings_tests {
namespace {

using namespace corvane::testing;

QStringList sizeTitles(const PopUpButton& popUp)
{
    QStringList list;
    for (int index = 0; index < popUp.count(); ++index) list.append(popUp.itemText(index));
    return list;
}

// Reads the titles in model order, which the pop-up's own order is compared with.
QStringList presetTitles()
{
    QStringList list;
    for (const QStandardItem* item : AppData::shared().imageSizesMenuItems()) list.append(item->text());
    return list;
}

TEST(GlobalSettingsViewTest, ChoosesThePresetByName)
{
    SettingsObject settings;
    settings.setImageSize(QStringLiteral("720p"));
    int changes = 0;
    // Installed after the preset is stored and before the panel is bound, so a write made while
    // the list fills would be counted.
    settings.settingsChangesActions = [&changes](SettingsObject&, bool) { ++changes; };
    GlobalSettingsView* panel = SettingsBaseView::make<GlobalSettingsView>();
    EXPECT_EQ(panel->titleView->text(), "Image Size");
    // The list stays empty until the panel receives settings.
    EXPECT_EQ(panel->imageSizesPopUpView->popUp->count(), 0);

    panel->setSettings(&settings);
    PopUpButton& popUp = *panel->imageSizesPopUpView->popUp;
    const QStringList presets = presetTitles();
    ASSERT_GE(presets.size(), 3);
    EXPECT_EQ(sizeTitles(popUp), presets);
    EXPECT_EQ(popUp.currentText(), "720p");
    EXPECT_EQ(changes, 0);

    // One change is expected, so the first preset must be another than the stored "720p".
    userChoose(popUp, 0);
    EXPECT_EQ(settings.imageSize(), presets.first());
    EXPECT_EQ(changes, 1);
    panel->unbindSettings();
    delete panel;
}

TEST(GlobalSettingsViewTest, FollowsThePresetListWhileBound)
{
    QStandardItemModel& presets = *AppData::shared().imageSizesArrayController();
    // Also the row of the item appended next: with n presets, the new one lands at index n.
    const int presetCount = presets.rowCount();
    SettingsObject settings;
    settings.setImageSize(QStringLiteral("1080p"));
    GlobalSettingsView* panel = SettingsBaseView::make<GlobalSettingsView>();
    panel->setSettings(&settings);
    PopUpButton& popUp = *panel->imageSizesPopUpView->popUp;

    // The model takes ownership of the item, and removeRow() deletes it.
    presets.appendRow(new QStandardItem(QStringLiteral("Poster")));
    EXPECT_EQ(popUp.count(), presetCount + 1);
    EXPECT_EQ(popUp.itemText(presetCount), "Poster");
    // Listing again keeps the stored choice and writes nothing.
    EXPECT_EQ(popUp.currentText(), "1080p");
    EXPECT_EQ(settings.imageSize(), "1080p");

    presets.item(presetCount)->setText(QStringLiteral("Poster 2"));
    EXPECT_EQ(popUp.itemText(presetCount), "Poster 2");

    presets.removeRow(presetCount);
    EXPECT_EQ(popUp.count(), presetCount);

    // Unbound, the pop-up no longer follows.
    panel->unbindSettings();
    presets.appendRow(new QStandardItem(QStringLiteral("Banner")));
    EXPECT_EQ(popUp.count(), presetCount);
    // Puts the shared list back as it was for the tests that follow.
    presets.removeRow(presetCount);
    delete panel;
}

} // namespace
} // namespace corvane::global_settings_tests
