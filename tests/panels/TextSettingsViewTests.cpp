#include "Corvane/controls/ValueBinding.h"
#include "Corvane/panels/TextSettingsView.h"
#include "Corvane/settings/AppData.h"
#include "tests/panels/SettingsValues.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace corvane {
namespace textpanel_tests {

using namespace corvane::testing;

const QStringList textKeys{"textFontName", "textFontSize", "textContentPadding", "textThemeName", "textLanguageName"};

QStringList itemTitles(const PopUpButton& popUp)
{
    QStringList titles;
    for (int index = 0; index < popUp.count(); ++index) titles << popUp.itemText(index);
    return titles;
}

struct TextPanel : ::testing::Test {
    void SetUp() override
    {
        settings.settingsChangesActions = [this](SettingsObject&, bool) { ++changes; };
        panel->setSettings(&settings);
    }
    void TearDown() override { panel->unbindSettings(); }

    AppData& data = AppData::shared();
    SettingsObject settings;
    int changes = 0;
    std::unique_ptr<TextSettingsView> panel{SettingsBaseView::make<TextSettingsView>()};
};

TEST_F(TextPanel, PopUpsListTheSharedNames)
{
    EXPECT_EQ(itemTitles(*panel->fontNamePopUpView->popUp), data.fontNamesArrayController()->stringList());
    EXPECT_EQ(itemTitles(*panel->themePopUpView->popUp), data.themesArrayController()->stringList());
    EXPECT_EQ(itemTitles(*panel->languagePopUpView->popUp), data.languagesArrayController()->stringList());
}

// Each control writes its own key once, names as they stand; sliders stop at their ends.
TEST_F(TextPanel, EachControlWritesOnlyItsKey)
{
    const QStringList fonts = data.fontNamesArrayController()->stringList();
    const QStringList themes = data.themesArrayController()->stringList();
    const QStringList languages = data.languagesArrayController()->stringList();
    ASSERT_FALSE(fonts.isEmpty());
    ASSERT_GE(themes.size(), 2);
    ASSERT_GE(languages.size(), 2);

    const struct {
        const char* control;
        std::function<void(TextSettingsView&)> edit;
        QString key;
        QVariant written;
    } cases[] = {
        {"font", [](TextSettingsView& view) { userChoose(*view.fontNamePopUpView->popUp, 0); }, "textFontName",
         fonts.front()},
        {"font size past the top", [](TextSettingsView& view) { userSlide(*view.fontSizeSliderView->slider, 80); },
         "textFontSize", 60.0},
        {"font size past the bottom", [](TextSettingsView& view) { userSlide(*view.fontSizeSliderView->slider, 1); },
         "textFontSize", 5.0},
        {"padding past the top", [](TextSettingsView& view) { userSlide(*view.paddingSliderView->slider, 150); },
         "textContentPadding", 100.0},
        {"padding past the bottom", [](TextSettingsView& view) { userSlide(*view.paddingSliderView->slider, -2); },
         "textContentPadding", 0.0},
        {"theme", [&themes](TextSettingsView& view) { userChoose(*view.themePopUpView->popUp, themes.size() - 1); },
         "textThemeName", themes.back()},
        {"language",
         [&languages](TextSettingsView& view) { userChoose(*view.languagePopUpView->popUp, languages.size() - 1); },
         "textLanguageName", languages.back()},
    };
    for (const auto& [control, edit, key, written] : cases) {
        SCOPED_TRACE(control);
        SettingsObject fresh;
        int writes = 0;
        fresh.settingsChangesActions = [&writes](SettingsObject&, bool) { ++writes; };
        panel->setSettings(&fresh);
        QVariantMap expected = settingsValues(fresh, textKeys);
        expected[key] = written;

        edit(*panel);
        EXPECT_EQ(settingsValues(fresh, textKeys), expected);
        EXPECT_EQ(writes, 1);
    }
    panel->setSettings(nullptr);
}

TEST_F(TextPanel, StoredNamesShowWithoutComingBack)
{
    const QStringList themes = data.themesArrayController()->stringList();
    ASSERT_FALSE(themes.isEmpty());
    settings.setTextThemeName(themes.back());
    EXPECT_EQ(panel->themePopUpView->popUp->currentText(), themes.back());
    // A name the list lacks shows no choice and is kept.
    settings.setTextThemeName("No Such Theme");
    EXPECT_EQ(panel->themePopUpView->popUp->currentIndex(), -1);
    EXPECT_EQ(settings.textThemeName(), "No Such Theme");
    EXPECT_EQ(changes, 2);
}

// The pop-ups follow the shared lists while bound, keeping the stored choice; unbound, they don't.
TEST_F(TextPanel, PopUpsFollowTheSharedListsWhileBound)
{
    QStringListModel& themes = *data.themesArrayController();
    const QStringList original = themes.stringList();
    ASSERT_FALSE(original.isEmpty());
    settings.setTextThemeName(original.back());
    const int before = changes;

    themes.insertRows(0, 1);
    themes.setData(themes.index(0), QStringLiteral("Added Theme"));
    PopUpButton& popUp = *panel->themePopUpView->popUp;
    EXPECT_EQ(itemTitles(popUp), themes.stringList());
    EXPECT_EQ(popUp.currentText(), original.back());
    themes.removeRows(0, 1);
    EXPECT_EQ(itemTitles(popUp), original);
    EXPECT_EQ(popUp.currentText(), original.back());
    EXPECT_EQ(changes, before);

    panel->setSettings(nullptr);
    themes.setStringList(QStringList{"Elsewhere"});
    EXPECT_EQ(itemTitles(popUp), original);
    themes.setStringList(original);
}

TEST_F(TextPanel, WithoutSettingsNothingIsBound)
{
    panel->setSettings(nullptr);
    for (PopUpStackView* row : {panel->fontNamePopUpView, panel->themePopUpView, panel->languagePopUpView})
        EXPECT_FALSE(infoForBinding(*row->popUp, "selectedObject"));
    EXPECT_FALSE(infoForBinding(*panel->fontSizeSliderView->slider, "value"));
    EXPECT_FALSE(infoForBinding(*panel->paddingSliderView->slider, "value"));
    userSlide(*panel->fontSizeSliderView->slider, 30);
    EXPECT_EQ(changes, 0);
}

} // namespace textpanel_tests
} // namespace corvane
