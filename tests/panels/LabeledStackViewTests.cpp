/*
 * Checks the labelled rows that settings panels are built from: angle dial, sliders, picture well,
 * switch and pop-up. Rows come from makeRow and are held in a unique_ptr; where stored values
 * matter, bindFollowingValue ties the row or its slider to a SettingsObject. Data then runs both
 * ways: a setter changes what the control shows, and a simulated user edit reaches the setting.
 * Rounding, wrapping or clamping for display must leave the stored value alone. The settings
 * object is declared before the bound row, so the row is destroyed first.
 */
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/panels/LabeledStackView.h"
#include "Corvane/settings/SettingsObject.h"
#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace corvane {
namespace {

TEST(LabeledStackViewTest, StoredAnglesOfAnyKindShowAsWholeDegreesWithoutBeingWrittenBack)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Stored angles come out as whole degrees from 0 to 359: 359.6 rounds up to 360, which is 0
    // again, and -450 is 270 after two turns are added. 1e20 leaves 280 when divided by 360 but
    // fits no int, so it has to be reduced while still a double. NaN and the infinities have no
    // remainder and show as 0.
    const struct {
        double stored;
        int shown;
    } cases[] = {{0, 0}, {45.4, 45}, {45.5, 46}, {359.6, 0}, {360, 0}, {450, 90}, {-90, 270}, {-450, 270},
                 {1e20, 280}, {nan, 0}, {infinity, 0}, {-infinity, 0}};
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        SettingsObject settings;
        settings.setImageRotation(stored);
        int changes = 0;
        // The hook goes in after the value is stored, so the setter's own change is not counted
        // and anything above zero would be a write from the binding.
        settings.settingsChangesActions = [&](SettingsObject&, bool) { ++changes; };
        std::unique_ptr<AngleSliderStackView> row(makeRow<AngleSliderStackView>(QStringLiteral("Rotation")));
        bindFollowingValue(*row, QStringLiteral("angleValue"), settings, QStringLiteral("imageRotation"));
        EXPECT_EQ(row->angleValue(), shown);
        EXPECT_EQ(row->slider->value(), AngleSliderStackView::sliderValue(shown));
        EXPECT_GE(row->slider->value(), 0);
        EXPECT_EQ(changes, 0);
        // NaN is unequal even to itself, so a plain comparison would fail for that case although
        // the value was kept.
        EXPECT_TRUE(std::isnan(stored) ? std::isnan(settings.imageRotation()) : settings.imageRotation() == stored);
    }
}

TEST(LabeledStackViewTest, TheDialRunsTheOtherWayFromTheTop)
{
    // Both directions follow 90 minus the value, wrapped into 0 to 359, so the mapping is its own
    // inverse. Slider 359 gives -269, which wraps to 91, and angle 91 gives -1, which wraps back
    // to 359.
    const struct {
        int slider;
        int angle;
    } cases[] = {{0, 90}, {90, 0}, {180, 270}, {359, 91}, {270, 180}};
    for (const auto& [slider, angle] : cases) {
        EXPECT_EQ(AngleSliderStackView::angle(slider), angle) << slider;
        EXPECT_EQ(AngleSliderStackView::sliderValue(angle), slider) << angle;
    }

    SettingsObject settings;
    std::unique_ptr<AngleSliderStackView> row(makeRow<AngleSliderStackView>(QStringLiteral("Rotation")));
    bindFollowingValue(*row, QStringLiteral("angleValue"), settings, QStringLiteral("imageRotation"));
    testing::userTurn(*row->slider, 180);
    EXPECT_EQ(settings.imageRotation(), 270);
    EXPECT_EQ(row->valueLabel->text(), QString::fromUtf8("270°"));
}

TEST(LabeledStackViewTest, TheAnglesMenuOffersEightAnglesAndWritesTheChosenOne)
{
    SettingsObject settings;
    std::unique_ptr<AngleSliderStackView> row(makeRow<AngleSliderStackView>(QStringLiteral("Rotation")));
    bindFollowingValue(*row, QStringLiteral("angleValue"), settings, QStringLiteral("imageRotation"));
    const std::unique_ptr<QMenu> menu = row->makeOptionsMenu();
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items.first()->text(), QString::fromUtf8("0º"));
    EXPECT_EQ(items.last()->text(), QString::fromUtf8("315º"));
    // The eight items are 45 degrees apart, so index 6 is 6 * 45 = 270. On the dial that is 90 -
    // 270 = -180, which wraps to 180, and this shows that a menu choice also moves the slider.
    items[6]->trigger();
    EXPECT_EQ(settings.imageRotation(), 270);
    EXPECT_EQ(row->slider->value(), 180);
}

TEST(LabeledStackViewTest, SlidersCarryRealValuesWithinTheirRange)
{
    SettingsObject settings;
    std::unique_ptr<SliderStackView> row(makeRow<SliderStackView>(QStringLiteral("Scale")));
    // The last two arguments are the ends of the range: below, -1 is stored as 0.05 and 3 as 0.5.
    // The value 0.275 lies between them and must arrive unrounded.
    row->configure(0.1, 0.05, 0.5);
    bindFollowingValue(*row->slider, QStringLiteral("value"), settings, QStringLiteral("hotKeysScale"));
    int changed = 0;
    row->onChange = [&](SliderStackView&) { ++changed; };

    const struct {
        double moved;
        double stored;
    } cases[] = {{0.05, 0.05}, {0.5, 0.5}, {0.275, 0.275}, {-1, 0.05}, {3, 0.5}};
    for (const auto& [moved, stored] : cases) {
        testing::userSlide(*row->slider, moved);
        EXPECT_NEAR(settings.hotKeysScale(), stored, 1e-9) << moved;
    }
    EXPECT_GT(changed, 0);

    // Clamping depends on where a value comes from: a user's edit is stored clamped, while a value
    // set on the model is clamped only for display. Writing 0.5 back here would destroy the stored
    // 7.
    settings.setHotKeysScale(7);
    EXPECT_EQ(row->slider->doubleValue(), 0.5) << "an outside value shows at the end of the range";
    EXPECT_EQ(settings.hotKeysScale(), 7) << "and stays as stored";
}

// The value beside the slider drops the zeros of its fraction, never those of a whole number.
TEST(LabeledStackViewTest, TheSlidersValueShowsWithoutTrailingZerosOfItsFraction)
{
    std::unique_ptr<LabeledSliderStackView> row(makeRow<LabeledSliderStackView>(QStringLiteral("Duration")));
    // The range is set before any value, so that the slider's limits do not cut off numbers such
    // as 100.
    row->slider->setRange(0, 1000);
    const struct {
        int digits;
        double value;
        const char* shown;
    } cases[] = {
        {0, 10, "10"},  {0, 20, "20"},   {0, 100, "100"}, {0, 0, "0"},     {0, 2.6, "3"},
        {2, 10, "10"},  {2, 1.5, "1.5"}, {2, 0.25, "0.25"}, {2, 2.004, "2"}, {2, 0.1, "0.1"},
    };
    for (const auto& [digits, value, shown] : cases) {
        // The digit limit has to be in place before the value is set, because the label is read
        // right after. With two digits 2.004 rounds to 2.00 and loses the point along with its
        // zeros; with none, 2.6 rounds to 3.
        row->maximumFractionDigits = digits;
        row->setSliderValue(value);
        EXPECT_EQ(row->valueLabel->text(), shown) << value << " with " << digits << " decimals";
    }
}

TEST(LabeledStackViewTest, LabelsHideWhenEmptyAndAlignAsOneColumn)
{
    std::unique_ptr<ColorStackView> unlabeled(makeRow<ColorStackView>(QString()));
    EXPECT_TRUE(unlabeled->label->isHidden());

    std::unique_ptr<SliderStackView> shortRow(makeRow<SliderStackView>(QStringLiteral("Size:")));
    std::unique_ptr<SliderStackView> longRow(makeRow<SliderStackView>(QStringLiteral("Corner radius:")));
    const Qt::Alignment before = shortRow->label->alignment();
    // A column needs at least two labels. With two, the shorter one takes the width of the longer
    // and its text moves to the right edge.
    alignTrailingAnchors({shortRow->label});
    EXPECT_EQ(shortRow->label->alignment(), before) << "one label is left alone";
    alignTrailingAnchors({shortRow->label, longRow->label});
    EXPECT_EQ(shortRow->label->width(), longRow->label->width());
    EXPECT_TRUE(shortRow->label->alignment() & Qt::AlignRight);
}

// A focused, editable well takes Paste and Delete before the window's shortcuts for them.
TEST(LabeledStackViewTest, AnEditablePictureWellTakesPasteBeforeTheWindow)
{
    std::unique_ptr<ImageStackView> row(makeRow<ImageStackView>(QString()));
    // Qt sends ShortcutOverride to the focused widget before it looks for a matching shortcut, and
    // accepting it makes the key arrive as an ordinary key press. The flag is cleared first, so a
    // true result can only come from the delivery.
    const auto takesFirst = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent shortcut(QEvent::ShortcutOverride, key, modifiers);
        shortcut.ignore();
        QCoreApplication::sendEvent(row->imageView, &shortcut);
        return shortcut.isAccepted();
    };
    EXPECT_FALSE(takesFirst(Qt::Key_V, Qt::ControlModifier)) << "not while it cannot be edited";
    row->imageView->setEditable(true);
    EXPECT_TRUE(takesFirst(Qt::Key_V, Qt::ControlModifier));
    EXPECT_TRUE(takesFirst(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_FALSE(takesFirst(Qt::Key_Z, Qt::ControlModifier)) << "Undo stays the window's";

    // A click selects the well for a paste and goes no further: the panel holding it stays open.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    // Mouse events are constructed accepted, hence the ignore before sending: otherwise the check
    // would pass even if nothing handled the press.
    press.ignore();
    QCoreApplication::sendEvent(row->imageView, &press);
    EXPECT_TRUE(press.isAccepted());
}

TEST(LabeledStackViewTest, SwitchesShowTheirSettingsButtonOnlyWhenAsked)
{
    std::unique_ptr<SwitchStackView> row(makeRow<SwitchStackView>(QStringLiteral("Shadow")));
    // The row is not shown in this test, so isVisible would be false for any child; isHidden tells
    // whether the button itself was hidden.
    EXPECT_TRUE(row->settingsButton->isHidden());
    row->setHasSettingsButton(true);
    EXPECT_FALSE(row->settingsButton->isHidden());
}

// A screen reader says the row's label, then the chosen item; a pop-up of no row says its item.
TEST(LabeledStackViewTest, PopUpsAreReadByTheirRowsLabelWithTheirItemAsValue)
{
    std::unique_ptr<PopUpStackView> row(makeRow<PopUpStackView>(QStringLiteral("Type")));
    setLocalizableEnumItems<BackgroundAttributes::BackgroundType>(*row->popUp);
    row->popUp->selectValue(QStringLiteral("Gradient"));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(row->popUp);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::ComboBox);
    EXPECT_EQ(read->text(QAccessible::Name), "Type");
    EXPECT_EQ(read->text(QAccessible::Value), "Gradient");
    ASSERT_EQ(read->childCount(), 1) << "its list of items";
    EXPECT_EQ(read->child(0)->object(), row->popUp->view());
    ASSERT_NE(read->actionInterface(), nullptr);
    EXPECT_TRUE(read->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));

    // The first item added to an empty combo box becomes current, so with no row label to use, the
    // name falls back to "Auto".
    PopUpButton unnamed;
    unnamed.addItem(QStringLiteral("Auto"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&unnamed)->text(QAccessible::Name), "Auto");
}

TEST(LabeledStackViewTest, PopUpsListPositionsAndEnumerationsByRawValue)
{
    std::unique_ptr<PopUpStackView> row(makeRow<PopUpStackView>(QStringLiteral("Position")));
    std::vector<Position> all;
    for (Position position : allCases<Position>()) all.push_back(position);
    setPositionItems(*row->popUp, all);
    ASSERT_EQ(row->popUp->count(), 9);
    EXPECT_EQ(row->popUp->itemData(0).toString(), "topLeft");
    EXPECT_EQ(row->popUp->itemData(8).toString(), "middleRight");
    // Filling the same pop-up again replaces its items: the count is 3, not 9 + 3.
    setLocalizableEnumItems<SubtitlesAttributes::BackgroundType>(*row->popUp);
    ASSERT_EQ(row->popUp->count(), 3);
    EXPECT_EQ(row->popUp->itemText(2), "Blur");
}

} // namespace
} // namespace corvane
