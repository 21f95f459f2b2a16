/*
 * Tests the font panel of a text annotation: its family, size and colour controls and what happens
 * when it moves from one annotation to another. The fixture opens the panel on a fresh text whose
 * font callback counts into the fixture. Tests change the annotation and look at the controls, or
 * act on the controls as a user and look at the annotation. The last test has no fixture, because
 * it needs a panel that starts without an annotation.
 */
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/panels/AnnotationFontSettings.h"
#include "Corvane/settings/ColorHelpers.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane {
namespace annotationfont_tests {

using namespace corvane::testing;

// Returns -1 when no item has the title. The match is exact, so a short colour name cannot pick a
// longer one that contains it.
int indexTitled(const PopUpButton& popUp, const QString& title)
{
    return popUp.findText(title, Qt::MatchExactly);
}

// The panel as the main view opens it for a text annotation.
struct AnnotationFontPanel : ::testing::Test {
    void SetUp() override { open(annotation); }
    // Unbinds while the panel, the annotation and the counter its callback writes to are still
    // alive.
    void TearDown() override { panel->unbindSettings(); }

    // The order matters: the panel is unbound while it still holds the old annotation, then given
    // the new one, then bound. Swapping first would leave the bindings to be undone against the
    // wrong annotation. The first call, from SetUp, unbinds a panel that was never bound.
    void open(std::shared_ptr<AnnotationSettings> shown)
    {
        panel->setHasTitle(false);
        panel->setHasSeparator(false);
        panel->unbindSettings();
        panel->annotation = std::move(shown);
        panel->bindSettings();
    }

    // The callback counts into the fixture for every text made here, so a test with two
    // annotations sees the sum of both.
    std::shared_ptr<AnnotationSettings> makeText()
    {
        auto made = AnnotationSettings::makeText("New text", 0.4, 0.5);
        made->onFontChanges = [this](AnnotationSettings&) { ++fontChanges; };
        return made;
    }

    int fontChanges = 0;
    std::shared_ptr<AnnotationSettings> annotation = makeText();
    std::unique_ptr<AnnotationFontSettings> panel{SettingsBaseView::make<AnnotationFontSettings>()};
};

// The inherited colour row stays hidden and a menu takes its place. Its items must match the
// default colour list in order, with the name as text, the colour as data and an icon.
TEST_F(AnnotationFontPanel, ShowsFontSizeAndANamedColourPopUpInsteadOfTheWell)
{
    EXPECT_TRUE(panel->colorStackView->isHidden());
    ASSERT_NE(panel->colorPopupStackView, nullptr);
    EXPECT_FALSE(panel->colorPopupStackView->isHidden());
    EXPECT_EQ(panel->colorPopupStackView->label->text(), "Color");
    EXPECT_EQ(panel->colorPopupStackView->popUp->accessibleName(), "Color");

    const PopUpButton& colors = *panel->colorPopupStackView->popUp;
    const CorvaneColorList list = CorvaneColorList::makeDefault();
    ASSERT_EQ(colors.count(), int(list.entries().size()));
    for (int index = 0; index < colors.count(); ++index) {
        EXPECT_EQ(colors.itemText(index), list.entries()[index].first);
        EXPECT_EQ(colors.itemData(index).value<RgbaColor>(), list.entries()[index].second);
        EXPECT_FALSE(colors.itemIcon(index).isNull());
    }
    // Equal label widths keep the controls of both rows starting at the same place.
    EXPECT_EQ(panel->namePopUpView->label->width(), panel->colorPopupStackView->label->width()) << "one label column";
}

TEST_F(AnnotationFontPanel, NameAndSizeFollowTheAnnotationBothWays)
{
    PopUpButton& names = *panel->namePopUpView->popUp;
    // With at least three families the last one cannot be index 1, so choosing index 1 further
    // down is a real change.
    ASSERT_GT(names.count(), 2);

    // The last family: the annotation's own font, which this machine may lack, shows apart
    // from the list until then.
    const QString family = names.itemText(names.count() - 1);
    annotation->setFontName(family);
    EXPECT_EQ(names.currentText(), family);
    annotation->setFontSize(120);
    EXPECT_DOUBLE_EQ(panel->sizeStackView->slider->doubleValue(), 120);

    // The setters above may have reported changes as well; from here only the two user edits
    // count.
    fontChanges = 0;
    userChoose(names, 1);
    EXPECT_EQ(annotation->fontName(), names.itemText(1));
    userSlide(*panel->sizeStackView->slider, 400);
    EXPECT_DOUBLE_EQ(annotation->fontSize(), 400);
    EXPECT_EQ(fontChanges, 2) << "each edit re-measures the text on the overlay";
}

// The whole colour has to match, alpha included: red at half alpha is not the list's opaque Red.
// Whatever has no match shows "Clear", the first item, although the annotation's own colour is
// different.
TEST_F(AnnotationFontPanel, TheColourPopUpShowsTheFontColourOrElseTheFirstColour)
{
    const PopUpButton& colors = *panel->colorPopupStackView->popUp;
    const struct {
        // Names the case in a failure message; the colour itself is the next field.
        const char* fontColor;
        RgbaColor color;
        const char* shown;
    } cases[] = {
        {"black, the default", RgbaColor{0, 0, 0, 1}, "Black"},
        {"navy, in the list", *CorvaneColorList::makeDefault().color(u"Navy"), "Navy"},
        {"a colour not in the list", RgbaColor{0.2, 0.4, 0.6, 1}, "Clear"},
        {"half-transparent red", RgbaColor{1, 0, 0, 0.5}, "Clear"},
    };
    for (const auto& [fontColor, color, shown] : cases) {
        // A new text for each case, opened after its colour is set, so the menu must read the
        // colour while binding.
        auto text = makeText();
        text->setFontColor(color);
        open(text);
        EXPECT_EQ(colors.currentText(), shown) << fontColor;
    }
}

TEST_F(AnnotationFontPanel, ChoosingAColourSetsTheFontColourAndReportsTheChange)
{
    PopUpButton& colors = *panel->colorPopupStackView->popUp;
    fontChanges = 0;
    userChoose(colors, indexTitled(colors, "Teal"));
    EXPECT_EQ(annotation->fontColor(), CorvaneColorList::makeDefault().color(u"Teal"));
    EXPECT_EQ(fontChanges, 1);

    // Bound to another annotation, the panel leaves the first one alone.
    const QString firstName = annotation->fontName();
    auto other = makeText();
    // From here the menus must write to the new text alone. Teal and the old family on the first
    // one show that no binding to it was left behind.
    open(other);
    userChoose(colors, indexTitled(colors, "Red"));
    userChoose(*panel->namePopUpView->popUp, 1);
    EXPECT_EQ(other->fontColor(), (RgbaColor{1, 0, 0, 1}));
    EXPECT_EQ(annotation->fontColor(), CorvaneColorList::makeDefault().color(u"Teal"));
    EXPECT_EQ(annotation->fontName(), firstName);
}

// Binding without an annotation is allowed and leaves the controls unbound. A choice made in that
// state must neither fail nor be remembered.
TEST(AnnotationFontPanelAlone, WithoutAnAnnotationNothingIsBoundOrChanged)
{
    std::unique_ptr<AnnotationFontSettings> panel{SettingsBaseView::make<AnnotationFontSettings>()};
    panel->bindSettings();
    // An empty result means that the control has no binding under this name.
    EXPECT_FALSE(infoForBinding(*panel->namePopUpView->popUp, "selectedValue"));
    EXPECT_FALSE(infoForBinding(*panel->sizeStackView->slider, "value"));
    userChoose(*panel->colorPopupStackView->popUp, 3); // nothing to colour

    // The colour chosen with nothing to colour is not kept for the text the panel shows next.
    const auto text = AnnotationSettings::makeText("New text", 0.4, 0.5);
    // Read before the panel sees the text, so a colour carried over from the earlier choice would
    // show as a difference.
    const RgbaColor own = text->fontColor();
    int fontChanges = 0;
    text->onFontChanges = [&fontChanges](AnnotationSettings&) { ++fontChanges; };
    panel->annotation = text;
    panel->bindSettings();
    EXPECT_EQ(text->fontColor(), own);
    // Binding only reads: showing the text must not report a font change.
    EXPECT_EQ(fontChanges, 0);
    const PopUpButton& colors = *panel->colorPopupStackView->popUp;
    EXPECT_EQ(colors.itemData(colors.currentIndex()).value<RgbaColor>(), own) << "the pop-up shows the text's colour";
    // Unbinds while the counter captured by the callback still exists; locals declared after the
    // panel are destroyed before it.
    panel->unbindSettings();
}

} // namespace annotationfont_tests
} // namespace corvane
