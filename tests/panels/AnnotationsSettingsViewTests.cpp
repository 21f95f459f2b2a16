/*
 * Checks that the annotations panel's title switch shows and edits one flag of its settings, and
 * only while it is bound.
 */
#include "Corvane/panels/AnnotationsSettingsView.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <gtest/gtest.h>

namespace corvane::annotations_settings_tests {
namespace {

using namespace corvane::testing;

TEST(AnnotationsSettingsViewTest, TitleSwitchTurnsAnnotationsOnAndOff)
{
    SettingsObject settings;
    // Set before binding, so the switch has to take its state from the settings; binding must not
    // count as a change.
    settings.setHasAnnotations(true);
    int changes = 0;
    settings.settingsChangesActions = [&changes](SettingsObject&, bool) { ++changes; };
    AnnotationsSettingsView* panel = SettingsBaseView::make<AnnotationsSettingsView>();
    EXPECT_TRUE(panel->hasTitleSwitch);
    EXPECT_FALSE(panel->titleSwitch->isHidden());
    EXPECT_EQ(panel->titleView->text(), "Annotations");

    panel->setSettings(&settings);
    EXPECT_TRUE(panel->titleSwitch->isChecked());
    EXPECT_EQ(changes, 0);
    userToggle(*panel->titleSwitch);
    EXPECT_FALSE(settings.hasAnnotations());
    EXPECT_EQ(changes, 1);

    // Unbound, the switch edits nothing.
    panel->unbindSettings();
    // This turns the switch on again while the flag stays off, so the edit went nowhere.
    userToggle(*panel->titleSwitch);
    EXPECT_FALSE(settings.hasAnnotations());
    delete panel;
}

} // namespace
} // namespace corvane::annotations_settings_tests
