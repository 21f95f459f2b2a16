/*
 * These tests bind a subtitles panel to a fresh SettingsObject and check both directions: stored
 * values reach the controls, and simulated user edits reach the right keys. A small fixture wires
 * the panel to a change counter and a layout delegate, so a test can see how often settings were
 * written and whether a relayout was asked for. The background type also decides which rows are
 * visible, whether it was chosen by the user or set in the object. The last test follows the font
 * button to a popover whose font panel edits the same SettingsObject.
 */
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/controls/WFPopover.h"
#include "Corvane/panels/SubtitlesSettingsView.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace corvane::subtitles_settings_tests {
namespace {

using namespace corvane::testing;

// Counts layout requests and does nothing else, so a test compares the count before and after an
// edit.
class SubtitlesLayoutHost : public QObject, public InvalidateLayoutProtocol {
public:
    void invalidateLayout() override { ++count; }
    int count = 0;
};

// Stands in for the font sub-panel: one slider bound to the key its opener gives for the size.
struct BoundSubtitlesPanel {
    SettingsObject settings;
    int changes = 0;
    SubtitlesLayoutHost host;
    SubtitlesSettingsView* panel = SettingsBaseView::make<SubtitlesSettingsView>();

    // The counter is attached before the panel is bound, so a write caused by the binding itself
    // would be counted too. That is what lets a test expect zero changes right after construction.
    BoundSubtitlesPanel()
    {
        settings.settingsChangesActions = [this](SettingsObject&, bool) { ++changes; };
        panel->setInvalidateLayoutDelegate(&host);
        panel->setSettings(&settings);
    }
    ~BoundSubtitlesPanel()
    {
        // The panel is a raw pointer deleted in this body, which runs before the members are
        // destroyed. Settings and host are therefore still alive while the bindings are undone and
        // the panel goes.
        panel->unbindSettings();
        delete panel;
    }
};

TEST(SubtitlesSettingsViewTest, ShowsTheSettingsOfANewDocument)
{
    BoundSubtitlesPanel bound;
    SubtitlesSettingsView& panel = *bound.panel;
    EXPECT_EQ(panel.titleView->text(), "Subtitles");
    EXPECT_FALSE(panel.titleSwitch->isHidden());
    EXPECT_FALSE(panel.titleSwitch->isChecked());
    EXPECT_EQ(panel.positionView->popUp->count(), 9);
    EXPECT_EQ(panel.positionView->popUp->currentText(), "Bottom Center");
    EXPECT_DOUBLE_EQ(panel.paddingView->slider->doubleValue(), 0);
    EXPECT_DOUBLE_EQ(panel.marginView->slider->doubleValue(), 0);
    QStringList types;
    for (int index = 0; index < panel.backgroundTypeView->popUp->count(); ++index)
        types.append(panel.backgroundTypeView->popUp->itemText(index));
    EXPECT_EQ(types, QStringList({"None", "Color", "Blur"}));
    EXPECT_EQ(panel.backgroundTypeView->popUp->currentText(), "None");
    // The type is None at first, so neither detail row has anything to set and both start hidden.
    EXPECT_TRUE(panel.backgroundColorView->isHidden());
    EXPECT_TRUE(panel.backgroundBlurView->isHidden());
    EXPECT_EQ(bound.changes, 0);
}

// Each case names an edit, the key it must reach and the value expected there. Padding and margin
// stop at 0.5 and blur at 30, so sliding the blur to 45 must store 30. The blur case runs while
// the type is still None, which shows that a hidden row stays bound.
TEST(SubtitlesSettingsViewTest, EachRowWritesItsKeyOnceWithinItsRange)
{
    const struct {
        const char* what;
        std::function<void(SubtitlesSettingsView&)> edit;
        const char* key;
        QVariant written;
    } cases[] = {
        {"title switch", [](SubtitlesSettingsView& p) { userToggle(*p.titleSwitch); }, "hasSubstitles", true},
        {"position", [](SubtitlesSettingsView& p) { userChoose(*p.positionView->popUp, 0); }, "subtitlesPosition",
         QStringLiteral("topLeft")},
        {"padding above its maximum", [](SubtitlesSettingsView& p) { userSlide(*p.paddingView->slider, 0.9); },
         "subtitlesPadding", 0.5},
        {"margin", [](SubtitlesSettingsView& p) { userSlide(*p.marginView->slider, 0.2); }, "subtitlesMargin", 0.2},
        {"margin above its maximum", [](SubtitlesSettingsView& p) { userSlide(*p.marginView->slider, 3); },
         "subtitlesMargin", 0.5},
        {"background type", [](SubtitlesSettingsView& p) { userChoose(*p.backgroundTypeView->popUp, 2); },
         "subtitlesBackgroundType", QStringLiteral("blur")},
        {"blur above its maximum", [](SubtitlesSettingsView& p) { userSlide(*p.backgroundBlurView->slider, 45); },
         "subtitlesBackgroundBlur", 30.0},
    };
    for (const auto& test : cases) {
        // A new fixture for each case keeps the change count at exactly one edit's worth.
        BoundSubtitlesPanel bound;
        test.edit(*bound.panel);
        const QVariant stored = bound.settings.property(test.key);
        // Slider values are compared with a tolerance, while switches and pop-up choices must
        // match exactly, type included.
        if (test.written.typeId() == QMetaType::Double)
            EXPECT_NEAR(stored.toDouble(), test.written.toDouble(), 1e-4) << test.what;
        else
            EXPECT_EQ(stored, test.written) << test.what;
        EXPECT_EQ(bound.changes, 1) << test.what;
    }

    // The colour is picked through its well while the background type is still None, so its row is
    // hidden here as well.
    BoundSubtitlesPanel bound;
    userPickColor(*bound.panel->backgroundColorView->colorWell, RgbaColor{1, 0, 0, 1});
    EXPECT_EQ(bound.settings.subtitlesBackgroundColor(), (RgbaColor{1, 0, 0, 1}));
    EXPECT_EQ(bound.changes, 1);
    // The switch is turned on from the settings side first, so that the toggle has to go from on
    // to off. Had the panel not followed the setter, the toggle would store true again.
    bound.settings.setHasSubstitles(true);
    userToggle(*bound.panel->titleSwitch);
    EXPECT_FALSE(bound.settings.hasSubstitles());
}

TEST(SubtitlesSettingsViewTest, ShowsOnlyTheRowsOfTheBackgroundType)
{
    using Rows = SubtitlesSettingsView::BackgroundRows;
    // The rule is first checked on its own through the static function, without a panel. A raw
    // value it does not know asks for no rows.
    EXPECT_EQ(SubtitlesSettingsView::backgroundRows("none"), (Rows{.color = false, .blur = false}));
    EXPECT_EQ(SubtitlesSettingsView::backgroundRows("color"), (Rows{.color = true, .blur = false}));
    EXPECT_EQ(SubtitlesSettingsView::backgroundRows("blur"), (Rows{.color = false, .blur = true}));
    EXPECT_EQ(SubtitlesSettingsView::backgroundRows("gradient"), (Rows{.color = false, .blur = false}));

    BoundSubtitlesPanel bound;
    SubtitlesSettingsView& panel = *bound.panel;
    // Items are indexes into None, Color, Blur, so the sequence 1, 2, 0 passes through both rows
    // and ends with neither.
    const struct {
        int item;
        bool color;
        bool blur;
    } choices[] = {{1, true, false}, {2, false, true}, {0, false, false}};
    for (const auto& choice : choices) {
        // Only an increase is required, since one choice may ask for layout more than once.
        const int relayouts = bound.host.count;
        userChoose(*panel.backgroundTypeView->popUp, choice.item);
        EXPECT_EQ(!panel.backgroundColorView->isHidden(), choice.color) << choice.item;
        EXPECT_EQ(!panel.backgroundBlurView->isHidden(), choice.blur) << choice.item;
        EXPECT_GT(bound.host.count, relayouts) << choice.item;
    }

    // A type stored by the document (an undo, a load) shows its rows too; an unknown one none.
    bound.settings.setSubtitlesBackgroundType(QStringLiteral("color"));
    EXPECT_FALSE(panel.backgroundColorView->isHidden());
    bound.settings.setSubtitlesBackgroundType(QStringLiteral("gradient"));
    EXPECT_TRUE(panel.backgroundColorView->isHidden());
    EXPECT_TRUE(panel.backgroundBlurView->isHidden());
    EXPECT_EQ(panel.backgroundTypeView->popUp->currentIndex(), -1);
}

TEST(SubtitlesSettingsViewTest, FontButtonOpensTheFontPanelOnTheSubtitlesKeys)
{
    BoundSubtitlesPanel bound;
    SubtitlesSettingsView& panel = *bound.panel;
    ImageButton& button = *panel.fontSettingsView->button;
    EXPECT_FALSE(button.icon().isNull());

    // The handler is called directly because a real click would always pass the button as sender.
    QObject notAView;
    panel.fontSettingsView->buttonClickedHandler(&notAView);
    EXPECT_TRUE(panel.findChildren<WFPopover*>().isEmpty()) << "a sender that is no view opens nothing";

    button.click();
    // The popover's content is found through the panel's object tree, so the font panel has to be
    // a descendant of this panel.
    auto* font = panel.findChild<FontSettingsView*>();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->keyPaths, SubtitlesSettingsView::fontKeyPaths());
    EXPECT_EQ(font->keyPaths.at(FontKeyPathString::size), "subtitlesAbsoluteFontSize");
    EXPECT_FALSE(font->hasTitle());
    EXPECT_EQ(font->settingsObject, &bound.settings);
    EXPECT_DOUBLE_EQ(font->sizeStackView->slider->doubleValue(), 16);
    // Sliding in the popover must change the document's subtitle size, which proves that the font
    // panel was bound to the keys it was given.
    userSlide(*font->sizeStackView->slider, 40);
    EXPECT_NEAR(bound.settings.subtitlesAbsoluteFontSize(), 40, 0.05);
    // Popovers are closed while the panel still exists, as the fixture deletes it on leaving the
    // test. The loop runs over a list returned by value, so it does not depend on the panel's
    // child list staying the same.
    for (WFPopover* popover : panel.findChildren<WFPopover*>()) popover->close();
}

} // namespace
} // namespace corvane::subtitles_settings_tests
