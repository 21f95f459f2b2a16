/*
 * Checks the movie panel and the hot keys overlay that it opens in a popover. Both are created
 * with SettingsBaseView::make and bound with setSettings; simulated edits then have to reach the
 * settings once and within range, and model changes have to show without being written back. The
 * popover's overlay works on the same SettingsObject as the panel that opened it. The tests own
 * the panels through raw pointers, and where one was bound it is unbound before being deleted.
 */
#include "Corvane/panels/HotKeysSettingsView.h"
#include "Corvane/panels/MovieSettingsView.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvane::movie_settings_tests {
namespace {

using namespace corvane::testing;

// A sidebar item that counts the relayouts a panel asks for.
class CountingLayoutHost : public QObject, public InvalidateLayoutProtocol {
public:
    void invalidateLayout() override { ++count; }
    int count = 0;
};

// The movie panel bound to its own settings, whose changes it counts.
struct BoundMoviePanel {
    SettingsObject settings;
    int changes = 0;
    MovieSettingsView* panel = SettingsBaseView::make<MovieSettingsView>();

    BoundMoviePanel()
    {
        settings.settingsChangesActions = [this](SettingsObject&, bool) { ++changes; };
        panel->setSettings(&settings);
    }
    ~BoundMoviePanel()
    {
        panel->unbindSettings();
        delete panel;
    }
};

QStringList titles(const PopUpButton& popUp)
{
    QStringList list;
    for (int index = 0; index < popUp.count(); ++index) list.append(popUp.itemText(index));
    return list;
}

TEST(MovieSettingsViewTest, EachRowWritesItsKeyOnceWithinItsRange)
{
    // Each start value differs from the expected one, so the edit is a real change: a size of 50
    // against 30, 165 or 300, and a switch set to the opposite state. Switches are compared as
    // numbers, with true as 1 and false as 0.
    const struct {
        const char* what;
        std::function<void(SettingsObject&)> start;
        std::function<void(MovieSettingsView&)> edit;
        const char* key;
        double written;
    } cases[] = {
        {"cursor size", [](SettingsObject& s) { s.setMovieCursorSize(50); },
         [](MovieSettingsView& p) { userSlide(*p.cursorSizeSliderView->slider, 165); }, "movieCursorSize", 165},
        {"cursor size below its minimum", [](SettingsObject& s) { s.setMovieCursorSize(50); },
         [](MovieSettingsView& p) { userSlide(*p.cursorSizeSliderView->slider, 10); }, "movieCursorSize", 30},
        {"cursor size above its maximum", [](SettingsObject& s) { s.setMovieCursorSize(50); },
         [](MovieSettingsView& p) { userSlide(*p.cursorSizeSliderView->slider, 400); }, "movieCursorSize", 300},
        {"show hot keys", [](SettingsObject& s) { s.setShowHotKeys(false); },
         [](MovieSettingsView& p) { userToggle(*p.showHotKeySwitch->switchButton); }, "showHotKeys", 1},
        {"crop animation", [](SettingsObject& s) { s.setMovieCropAnimation(true); },
         [](MovieSettingsView& p) { userToggle(*p.cropAnimationSwitch->switchButton); }, "movieCropAnimation", 0},
    };
    for (const auto& test : cases) {
        BoundMoviePanel bound;
        test.start(bound.settings);
        // Start wrote to the settings through the same hook, so the counter is reset to leave only
        // the edit.
        bound.changes = 0;
        test.edit(*bound.panel);
        EXPECT_NEAR(bound.settings.property(test.key).toDouble(), test.written, 0.05) << test.what;
        EXPECT_EQ(bound.changes, 1) << test.what;
    }
}

TEST(MovieSettingsViewTest, ModelValuesShowWithoutComingBack)
{
    BoundMoviePanel bound;
    bound.changes = 0;
    bound.settings.setMovieCursorSize(200);
    bound.settings.setShowHotKeys(true);
    EXPECT_DOUBLE_EQ(bound.panel->cursorSizeSliderView->slider->doubleValue(), 200);
    EXPECT_TRUE(bound.panel->showHotKeySwitch->switchButton->isChecked());
    // The two sets themselves, nothing from the controls.
    EXPECT_EQ(bound.changes, 2);
}

TEST(MovieSettingsViewTest, CursorSizeRowFollowsWhetherTheSizeCanChange)
{
    SettingsObject settings;
    // Set before binding, so the row must take its state when the settings are bound and not only
    // on a later change.
    settings.setCanChangeCursorSize(false);
    MovieSettingsView* panel = SettingsBaseView::make<MovieSettingsView>();
    CountingLayoutHost host;
    // The host is a local object that the panel calls through a pointer; it is declared in this
    // scope and the panel is deleted at the end of it, so the host lives longer.
    panel->setInvalidateLayoutDelegate(&host);
    panel->setSettings(&settings);
    EXPECT_TRUE(panel->cursorSizeSliderView->isHidden());
    EXPECT_FALSE(panel->showHotKeySwitch->isHidden());

    settings.setCanChangeCursorSize(true);
    EXPECT_FALSE(panel->cursorSizeSliderView->isHidden());
    // Binding may ask for a relayout too, so only a lower bound is checked.
    EXPECT_GE(host.count, 1);

    // Unbound, the row no longer follows.
    panel->unbindSettings();
    settings.setCanChangeCursorSize(false);
    EXPECT_FALSE(panel->cursorSizeSliderView->isHidden());
    delete panel;
}

TEST(MovieSettingsViewTest, HotKeysButtonTogglesTheKeyOverlayPopover)
{
    BoundMoviePanel bound;
    MovieSettingsView& panel = *bound.panel;
    ImageButton& button = *panel.showHotKeySwitch->settingsButton;
    EXPECT_FALSE(button.isHidden());

    // Only a widget anchors the popover.
    QObject notAView;
    // The method takes any QObject, so a sender that is not a widget has to be turned away without
    // creating a popover.
    panel.toggleHotKeysSettings(&notAView);
    EXPECT_FALSE(panel.hotKeysSettingsPopOver);

    button.click();
    ASSERT_TRUE(panel.hotKeysSettingsPopOver);
    EXPECT_TRUE(panel.hotKeysSettingsPopOver->isVisible());
    auto* overlay = panel.hotKeysSettingsPopOver->findChild<HotKeysSettingsView*>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->hasTitle());
    EXPECT_EQ(overlay->settingsObject, &bound.settings);
    // The overlay is bound to the panel's own settings, so item 1 of the theme menu arrives there
    // as the raw value "dark".
    userChoose(*overlay->themePopUpView->popUp, 1);
    EXPECT_EQ(bound.settings.hotKeysTheme(), "dark");

    // A second click closes it; the next opens a new one on the same settings.
    const QPointer<WFPopover> first = panel.hotKeysSettingsPopOver;
    button.click();
    EXPECT_FALSE(panel.hotKeysSettingsPopOver);
    EXPECT_FALSE(first && first->isVisible());
    button.click();
    ASSERT_TRUE(panel.hotKeysSettingsPopOver);
    EXPECT_NE(panel.hotKeysSettingsPopOver.data(), first.data());
    auto* again = panel.hotKeysSettingsPopOver->findChild<HotKeysSettingsView*>();
    ASSERT_NE(again, nullptr);
    // The new overlay takes its selection from the stored theme, so the choice made in the first
    // popover is still there.
    EXPECT_EQ(again->themePopUpView->popUp->currentText(), "Dark");
    panel.hotKeysSettingsPopOver->close();
}

TEST(HotKeysSettingsViewTest, ListsPositionsAndThemesInTheirOrder)
{
    // No settings are bound here: the menus are already filled when make returns.
    HotKeysSettingsView* overlay = SettingsBaseView::make<HotKeysSettingsView>();
    EXPECT_FALSE(overlay->hasTitle());
    EXPECT_EQ(titles(*overlay->positionPopUpView->popUp),
              QStringList({"Top Left", "Top Center", "Top Right", "Bottom Left", "Bottom Center", "Bottom Right",
                           "Middle Left", "Middle Center", "Middle Right"}));
    EXPECT_EQ(titles(*overlay->themePopUpView->popUp),
              QStringList({"Gray", "Dark", "Symbols on Gray", "Symbols on Dark"}));
    delete overlay;
}

TEST(HotKeysSettingsViewTest, EachRowWritesItsKeyOnceWithinItsRange)
{
    // Menu choices are stored as raw strings, not as indexes: position 2 becomes "topRight" and
    // theme 2 "symbolgray". Padding is limited to 0 to 0.5 and scale to 0.05 to 0.5, so a scale of
    // 0.01 is written as 0.05.
    const struct {
        const char* what;
        std::function<void(HotKeysSettingsView&)> edit;
        const char* key;
        QVariant written;
    } cases[] = {
        {"position", [](HotKeysSettingsView& p) { userChoose(*p.positionPopUpView->popUp, 2); }, "hotKeysPosition",
         QStringLiteral("topRight")},
        {"theme", [](HotKeysSettingsView& p) { userChoose(*p.themePopUpView->popUp, 2); }, "hotKeysTheme",
         QStringLiteral("symbolgray")},
        {"padding", [](HotKeysSettingsView& p) { userSlide(*p.paddingSliderView->slider, 0.25); }, "hotKeysPadding", 0.25},
        {"padding above its maximum", [](HotKeysSettingsView& p) { userSlide(*p.paddingSliderView->slider, 0.9); },
         "hotKeysPadding", 0.5},
        {"padding below its minimum", [](HotKeysSettingsView& p) { userSlide(*p.paddingSliderView->slider, -1); },
         "hotKeysPadding", 0.0},
        {"scale below its minimum", [](HotKeysSettingsView& p) { userSlide(*p.scaleSliderView->slider, 0.01); },
         "hotKeysScale", 0.05},
        {"scale above its maximum", [](HotKeysSettingsView& p) { userSlide(*p.scaleSliderView->slider, 2); },
         "hotKeysScale", 0.5},
    };
    for (const auto& test : cases) {
        SettingsObject settings;
        int changes = 0;
        settings.settingsChangesActions = [&changes](SettingsObject&, bool) { ++changes; };
        HotKeysSettingsView* overlay = SettingsBaseView::make<HotKeysSettingsView>();
        overlay->setSettings(&settings);
        test.edit(*overlay);
        const QVariant stored = settings.property(test.key);
        if (test.written.typeId() == QMetaType::QString)
            EXPECT_EQ(stored.toString(), test.written.toString()) << test.what;
        else
            EXPECT_NEAR(stored.toDouble(), test.written.toDouble(), 1e-4) << test.what;
        EXPECT_EQ(changes, 1) << test.what;
        // The settings outlive the overlay, which is unbound first and then deleted by hand
        // because nothing else owns it.
        overlay->unbindSettings();
        delete overlay;
    }
}

TEST(HotKeysSettingsViewTest, ShowsStoredRawValuesUnderTheirTitles)
{
    SettingsObject settings;
    // The reverse of the menu choice: a stored raw value selects the item with its title, so
    // "symboldark" shows as "Symbols on Dark".
    settings.setHotKeysPosition(QStringLiteral("middleLeft"));
    settings.setHotKeysTheme(QStringLiteral("symboldark"));
    HotKeysSettingsView* overlay = SettingsBaseView::make<HotKeysSettingsView>();
    overlay->setSettings(&settings);
    EXPECT_EQ(overlay->positionPopUpView->popUp->currentText(), "Middle Left");
    EXPECT_EQ(overlay->themePopUpView->popUp->currentText(), "Symbols on Dark");
    overlay->unbindSettings();
    delete overlay;
}

} // namespace
} // namespace corvane::movie_settings_tests
