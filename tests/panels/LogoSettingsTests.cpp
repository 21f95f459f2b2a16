/*
 * Checks the logo panel against real SettingsObjects: what its menu lists, what its controls write
 * and what it does without settings. setSettings binds the controls and fills the position menu,
 * and setSettings(nullptr) unbinds them and empties it. Simulated user edits go in through the
 * controls and are read back from the settings, while a hook counts changes so that an echo from a
 * control shows up as an extra one.
 */
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/panels/LogoSettings.h"
#include "tests/support/PresentedErrors.h"
#include "tests/panels/SettingsValues.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvane {
namespace logopanel_tests {

using namespace corvane::testing;

// The keys compared as a group after an edit, so that a control writing to a neighbour's key is
// noticed as well.
const QStringList logoKeys{"drawLogo", "logoImage", "logoPadding", "logoPosition", "logoScale"};

// The hook is installed before the panel is bound, so a write caused by binding alone would be
// counted too. TearDown unbinds while both objects are alive, and the panel, declared last, is
// destroyed before the settings it was bound to.
struct LogoPanel : ::testing::Test {
    void SetUp() override
    {
        settings.settingsChangesActions = [this](SettingsObject&, bool) { ++changes; };
        panel->setSettings(&settings);
    }
    void TearDown() override { panel->unbindSettings(); }

    SettingsObject settings;
    int changes = 0;
    std::unique_ptr<LogoSettings> panel{SettingsBaseView::make<LogoSettings>()};
};

TEST_F(LogoPanel, ListsTheNinePositionsTaggedInStoredOrder)
{
    PopUpButton& popUp = *panel->positionPopUpView->popUp;
    ASSERT_EQ(popUp.count(), 9);
    const QStringList names{"Top Left",     "Top Center",  "Top Right",     "Bottom Left", "Bottom Center",
                            "Bottom Right", "Middle Left", "Middle Center", "Middle Right"};
    // The tag equals the row index and is the number stored as logoPosition. The bottom row comes
    // before the middle one, so 4 is "Bottom Center"; reordering the menu would change the meaning
    // of stored numbers.
    for (int index = 0; index < 9; ++index) {
        EXPECT_EQ(popUp.itemText(index), names[index]);
        EXPECT_EQ(popUp.itemData(index, PopUpButton::tagRole).toInt(), index);
    }
    // Binding again rebuilds the menu rather than adding to it.
    panel->setSettings(&settings);
    EXPECT_EQ(popUp.count(), 9);
}

// Each control writes its own key once; sliders stop at the ends of their ranges.
TEST_F(LogoPanel, EachControlWritesOnlyItsKey)
{
    QTemporaryDir folder;
    const QString picturePath = folder.filePath("logo.png");
    QImage picture(12, 8, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(picturePath));

    const struct {
        const char* control;
        std::function<void(LogoSettings&)> edit;
        QString key;
        QVariant written;
    } cases[] = {
        {"title switch on", [](LogoSettings& view) { userToggle(*view.titleSwitch); }, "drawLogo", true},
        {"padding past the top", [](LogoSettings& view) { userSlide(*view.paddingSliderView->slider, 75); },
         "logoPadding", 60.0},
        {"padding past the bottom", [](LogoSettings& view) { userSlide(*view.paddingSliderView->slider, -4); },
         "logoPadding", 0.0},
        {"scale past the top", [](LogoSettings& view) { userSlide(*view.scaleSliderView->slider, 9); }, "logoScale",
         5.0},
        {"scale past the bottom", [](LogoSettings& view) { userSlide(*view.scaleSliderView->slider, 0.1); },
         "logoScale", 0.5},
        {"last position", [](LogoSettings& view) { userChoose(*view.positionPopUpView->popUp, 8); }, "logoPosition",
         qint64(8)},
    };
    for (const auto& [control, edit, key, written] : cases) {
        SCOPED_TRACE(control);
        SettingsObject fresh;
        int writes = 0;
        fresh.settingsChangesActions = [&writes](SettingsObject&, bool) { ++writes; };
        panel->setSettings(&fresh);
        // The expected map is a snapshot of the values before the edit with a single key replaced.
        // Padding runs from 0 to 60, so 75 is written as 60, and scale runs from 0.5 to 5, so 0.1
        // is written as 0.5. The switch case relies on drawLogo being false in a fresh object.
        QVariantMap expected = settingsValues(fresh, logoKeys);
        expected[key] = written;

        edit(*panel);
        EXPECT_EQ(settingsValues(fresh, logoKeys), expected);
        EXPECT_EQ(writes, 1);
    }

    SettingsObject dropped;
    panel->setSettings(&dropped);
    PresentedErrors errors;
    // The error recorder already exists when the file is dropped. The unusual size of 12 by 8
    // identifies the stored picture as the one saved above.
    userDropFile(*panel->imageStackView->imageView, picturePath);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(dropped.logoImage().size(), QSize(12, 8));
    // The panel belongs to the fixture and outlives this local settings object, so it is detached
    // before the object goes out of scope.
    panel->setSettings(nullptr);
}

TEST_F(LogoPanel, StoredPositionSelectsItsItemWithoutComingBack)
{
    settings.setLogoPosition(4);
    EXPECT_EQ(panel->positionPopUpView->popUp->currentIndex(), 4);
    EXPECT_EQ(panel->positionPopUpView->popUp->currentText(), "Bottom Center");
    // A position out of the list shows no choice and is kept.
    settings.setLogoPosition(42);
    EXPECT_EQ(panel->positionPopUpView->popUp->currentIndex(), -1);
    EXPECT_EQ(settings.logoPosition(), 42);
    // Exactly the two setter calls. Had the cleared selection been written back, the count would
    // be higher and the 42 would be gone.
    EXPECT_EQ(changes, 2);
}

TEST_F(LogoPanel, WithoutSettingsTheMenuIsEmptyAndNothingIsBound)
{
    panel->setSettings(nullptr);
    EXPECT_EQ(panel->positionPopUpView->popUp->count(), 0);
    EXPECT_FALSE(infoForBinding(*panel->positionPopUpView->popUp, "selectedTag"));
    // The controls have different classes, so the list names QObject* as the common type the loop
    // needs.
    for (QObject* control : std::initializer_list<QObject*>{panel->titleSwitch, panel->imageStackView->imageView,
                                                            panel->paddingSliderView->slider,
                                                            panel->scaleSliderView->slider})
        EXPECT_FALSE(infoForBinding(*control, "value")) << control->metaObject()->className();
    // The switch still reacts to the user, but the settings bound in SetUp must no longer hear of
    // it.
    userToggle(*panel->titleSwitch);
    EXPECT_FALSE(settings.drawLogo());
    EXPECT_EQ(changes, 0);
}

} // namespace logopanel_tests
} // namespace corvane
