/*
 * These tests check the window panel's switches and colour well against a SettingsObject. Stored
 * values must show without being written back, and each edit must change one key once. The panel
 * is also moved to another object and then to none, after which edits go nowhere. The fixture
 * starts from values set beforehand, so the expected states do not rest on the defaults alone.
 */
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/panels/WindowSettingsView.h"
#include "tests/panels/SettingsValues.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvane {
namespace windowpanel_tests {

using namespace corvane::testing;

const QStringList windowKeys{"drawWindow", "windowDrawButtons", "windowColor", "windowUsesThemeColor"};

struct WindowPanel : ::testing::Test {
    void SetUp() override
    {
        // These two values are set before the counter is attached, so the count starts at zero and
        // the tests see only later changes.
        settings.setDrawWindow(true);
        settings.setWindowColor({0.2, 0.3, 0.4, 1});
        settings.settingsChangesActions = [this](SettingsObject&, bool) { ++changes; };
        panel->setSettings(&settings);
    }
    void TearDown() override { panel->unbindSettings(); }

    SettingsObject settings;
    int changes = 0;
    // Declared after the settings, so the panel is destroyed before them, and by then TearDown has
    // already unbound it.
    std::unique_ptr<WindowSettingsView> panel{SettingsBaseView::make<WindowSettingsView>()};
};

TEST_F(WindowPanel, ShowsItsTitleSwitchAndAlignedRows)
{
    EXPECT_TRUE(panel->hasTitleSwitch);
    EXPECT_FALSE(panel->titleSwitch->isHidden());
    EXPECT_FALSE(panel->drawButtonSwitchView->hasSettingsButton());
    EXPECT_FALSE(panel->useThemeColorStackView->hasSettingsButton());
    // The first row's label serves as the measure. The controls line up only if the labels beside
    // them are equally wide.
    const int labelWidth = panel->drawButtonSwitchView->label->width();
    EXPECT_EQ(panel->colorStackView->label->width(), labelWidth);
    EXPECT_EQ(panel->useThemeColorStackView->label->width(), labelWidth);
}

// Each control writes its own key once and leaves the other three as they were.
TEST_F(WindowPanel, EachControlWritesOnlyItsKey)
{
    // The alpha of 0.5 makes the case fail if the well drops transparency on the way to the
    // settings.
    const RgbaColor picked{0.9, 0.1, 0.1, 0.5};
    const struct {
        const char* control;
        std::function<void(WindowSettingsView&)> edit;
        QString key;
        QVariant written;
    } cases[] = {
        {"title switch off", [](WindowSettingsView& view) { userToggle(*view.titleSwitch); }, "drawWindow", false},
        {"buttons on", [](WindowSettingsView& view) { userToggle(*view.drawButtonSwitchView->switchButton); },
         "windowDrawButtons", true},
        {"colour", [picked](WindowSettingsView& view) { userPickColor(*view.colorStackView->colorWell, picked); },
         "windowColor", QVariant::fromValue(picked)},
        {"theme colour on", [](WindowSettingsView& view) { userToggle(*view.useThemeColorStackView->switchButton); },
         "windowUsesThemeColor", true},
    };
    for (const auto& [control, edit, key, written] : cases) {
        SCOPED_TRACE(control);
        SettingsObject fresh;
        // Set to true before the counter is attached, so that toggling the title switch has to
        // write false and the setup is not counted.
        fresh.setDrawWindow(true);
        int writes = 0;
        fresh.settingsChangesActions = [&writes](SettingsObject&, bool) { ++writes; };
        panel->setSettings(&fresh);
        // The snapshot is taken after binding and only the edited key is replaced, so a change to
        // any of the other three breaks the comparison.
        QVariantMap expected = settingsValues(fresh, windowKeys);
        expected[key] = written;

        edit(*panel);
        EXPECT_EQ(settingsValues(fresh, windowKeys), expected);
        EXPECT_EQ(writes, 1);
        // The object lives only for this pass of the loop, so the panel lets go of it before it is
        // destroyed.
        panel->setSettings(nullptr);
    }
}

TEST_F(WindowPanel, ModelValuesShowWithoutComingBack)
{
    EXPECT_TRUE(panel->titleSwitch->isChecked());
    EXPECT_EQ(panel->colorStackView->colorWell->color(), (RgbaColor{0.2, 0.3, 0.4, 1}));

    settings.setWindowUsesThemeColor(true);
    // The colour is changed while the theme's colour is in use, and the well must still follow it.
    settings.setWindowColor(blackColor);
    EXPECT_TRUE(panel->useThemeColorStackView->switchButton->isChecked());
    EXPECT_EQ(panel->colorStackView->colorWell->color(), blackColor);
    // The colour stays editable while the theme's is used.
    EXPECT_TRUE(panel->colorStackView->colorWell->isEnabled());
    // Two setter calls make two changes, so showing the values wrote nothing back.
    EXPECT_EQ(changes, 2);
}

TEST_F(WindowPanel, AnotherObjectTakesTheEditsAndNoneMakesNoBindings)
{
    SettingsObject next;
    panel->setSettings(&next);
    userToggle(*panel->titleSwitch);
    EXPECT_TRUE(next.drawWindow());
    // This object had the window on from the start. Had the toggle still reached it, it would now
    // be off.
    EXPECT_TRUE(settings.drawWindow());

    // The local object is released here, before it goes out of scope at the end of the test.
    panel->setSettings(nullptr);
    for (QObject* control : std::initializer_list<QObject*>{panel->titleSwitch, panel->drawButtonSwitchView->switchButton,
                                                            panel->colorStackView->colorWell,
                                                            panel->useThemeColorStackView->switchButton})
        EXPECT_FALSE(infoForBinding(*control, "value")) << control->metaObject()->className();
    userToggle(*panel->titleSwitch);
    // The toggle after the release leaves the value at true. The count below belongs to the
    // fixture's object and shows that it was never written either.
    EXPECT_TRUE(next.drawWindow());
    EXPECT_EQ(changes, 0);
}

} // namespace windowpanel_tests
} // namespace corvane
