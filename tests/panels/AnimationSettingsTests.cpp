/*
 * Tests the panel that edits an animation's frame rate and duration, in both directions between
 * its controls and the settings. A helper binds a panel to its own settings and counts the change
 * notifications, which lets a test tell a value that was stored from one that was merely shown.
 * Tests usually reset that counter after preparing the settings, so that it covers only the edit
 * under test. Durations are cut to whole seconds on the way in and on the way to the screen.
 */
#include "Corvane/panels/AnimationSettings.h"
#include "Corvane/panels/FrameRates.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane::animation_settings_tests {
namespace {

using namespace corvane::testing;

// The animation panel bound to its own settings, whose changes it counts.
struct BoundAnimationPanel {
    SettingsObject settings;
    int changes = 0;
    AnimationSettings* panel = SettingsBaseView::make<AnimationSettings>();

    BoundAnimationPanel()
    {
        // Installed before the binding, so notifications raised by binding would be counted too.
        // The callback holds this object's address, so a bound panel must stay where it was made.
        settings.settingsChangesActions = [this](SettingsObject&, bool) { ++changes; };
        panel->setSettings(&settings);
    }
    // The body runs before the members are destroyed, so the panel lets go of the settings while
    // they still exist.
    ~BoundAnimationPanel()
    {
        panel->unbindSettings();
        delete panel;
    }
};

// The menu is empty until real settings are bound; binding to null fills nothing. The rate shown
// at first, 15, is the one fresh settings carry.
TEST(AnimationSettingsTest, OffersTheFrameRatesAfterBinding)
{
    AnimationSettings* unbound = SettingsBaseView::make<AnimationSettings>();
    EXPECT_EQ(unbound->frameRatePopUpStackView->popUp->count(), 0);
    unbound->setSettings(nullptr);
    EXPECT_EQ(unbound->frameRatePopUpStackView->popUp->count(), 0);
    delete unbound;

    BoundAnimationPanel bound;
    PopUpButton& popUp = *bound.panel->frameRatePopUpStackView->popUp;
    QStringList shown;
    for (int index = 0; index < popUp.count(); ++index) shown.append(popUp.itemText(index));
    EXPECT_EQ(shown, QStringList({"5", "10", "15", "24", "25", "30", "60", "120"}));
    EXPECT_EQ(popUp.currentText(), "15");

    // Binding again lists them once.
    bound.panel->setSettings(&bound.settings);
    EXPECT_EQ(popUp.count(), static_cast<int>(frameRates.size()));
}

// Index 3 is 24 in the list 5, 10, 15, 24 and so on. A slide to 7.6 is cut to 7, and one to 30
// stops at the maximum of 20. One user action must give one notification, without an echo from the
// control being updated.
TEST(AnimationSettingsTest, EachRowWritesWholeNumbersOnce)
{
    const struct {
        const char* what;
        std::function<void(AnimationSettings&)> edit;
        const char* key;
        double written;
    } cases[] = {
        {"frame rate", [](AnimationSettings& p) { userChoose(*p.frameRatePopUpStackView->popUp, 3); },
         "animationFramerate", 24},
        {"duration, cut to whole seconds", [](AnimationSettings& p) { userSlide(*p.durationSliderStackView->slider, 7.6); },
         "animationDuration", 7},
        {"duration above its maximum", [](AnimationSettings& p) { userSlide(*p.durationSliderStackView->slider, 30); },
         "animationDuration", 20},
    };
    for (const auto& test : cases) {
        BoundAnimationPanel bound;
        // Drops whatever was counted while binding.
        bound.changes = 0;
        test.edit(*bound.panel);
        EXPECT_DOUBLE_EQ(bound.settings.property(test.key).toDouble(), test.written) << test.what;
        EXPECT_EQ(bound.changes, 1) << test.what;
    }

    // The slider stops at 2: from the stored 2, sliding below changes nothing.
    BoundAnimationPanel bound;
    // Fresh settings store 2 already. A slide to 0 is held at 2, equals the stored value and so
    // notifies nobody.
    bound.changes = 0;
    userSlide(*bound.panel->durationSliderStackView->slider, 0);
    EXPECT_DOUBLE_EQ(bound.settings.animationDuration(), 2);
    EXPECT_EQ(bound.changes, 0);
}

// The row shows the whole seconds stored, never the slider's fraction rounded another way: a
// slide from a stored 7 to 7.6 stores nothing new and shows 7, not 8.
TEST(AnimationSettingsTest, ASlideShowsTheWholeSecondsStored)
{
    // From 7, a slide to 7.6 is cut to 7 and changes nothing, yet the controls must return to 7.
    // From 2 the same slide stores 7 and notifies once. A slide to 8.2 from 7 stores 8.
    const struct {
        double stored, slid, shown;
        int changes;
    } cases[] = {
        {7, 7.6, 7, 0},
        {2, 7.6, 7, 1},
        {7, 8.2, 8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slid);
        BoundAnimationPanel bound;
        // Storing the starting value is itself a change, hence the reset after it.
        bound.settings.setAnimationDuration(c.stored);
        bound.changes = 0;
        userSlide(*bound.panel->durationSliderStackView->slider, c.slid);
        EXPECT_DOUBLE_EQ(bound.settings.animationDuration(), c.shown);
        EXPECT_EQ(bound.changes, c.changes);
        // The row's value, its label and the slider itself must agree, including when nothing new
        // was stored and no notification could refresh them.
        EXPECT_DOUBLE_EQ(bound.panel->durationSliderStackView->sliderValue(), c.shown);
        EXPECT_EQ(bound.panel->durationSliderStackView->valueLabel->text(), QString::number(c.shown));
        EXPECT_DOUBLE_EQ(bound.panel->durationSliderStackView->slider->doubleValue(), c.shown);
    }
}

// The values are set on the settings after binding, so the panel has to follow them. 5.9 shows as
// 5, cut rather than rounded to 6.
TEST(AnimationSettingsTest, ShowsStoredValuesAsWholeNumbers)
{
    BoundAnimationPanel bound;
    bound.settings.setAnimationDuration(5.9);
    bound.settings.setAnimationFramerate(60);
    EXPECT_DOUBLE_EQ(bound.panel->durationSliderStackView->sliderValue(), 5);
    EXPECT_EQ(bound.panel->durationSliderStackView->valueLabel->text(), "5");
    EXPECT_EQ(bound.panel->frameRatePopUpStackView->popUp->currentText(), "60");
    // A rate that is not offered shows no choice.
    bound.settings.setAnimationFramerate(48);
    // Index -1 is the combo box's way of having no current item, so the panel does not pass off a
    // neighbouring rate as the stored one.
    EXPECT_EQ(bound.panel->frameRatePopUpStackView->popUp->currentIndex(), -1);
}

} // namespace
} // namespace corvane::animation_settings_tests
