/*
 * Exercises the image panel and the border, shadow and perspective panels that open from it, with
 * edits made through the controls and results read from the settings. Two helpers bind a panel to
 * fresh settings and count change notifications, so a test can tell one write from none or
 * several. Values set on the model must show in the controls without being stored again. The
 * popover tests click a row's button, find the inner panel among the popover's children and check
 * that it works on the same settings object.
 */
#include "Corvane/panels/BorderSettingsView.h"
#include "Corvane/panels/ImageSettingsView.h"
#include "Corvane/panels/PerspectiveSettingsViewController.h"
#include "Corvane/panels/ShadowSettingsView.h"

#include "tests/support/TemporaryXdgHomes.h"
#include "tests/support/UserEdits.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace corvane {
namespace {

using testing::userPickColor;
using testing::userSlide;
using testing::userToggle;
using testing::userTurn;

// An image panel bound to fresh settings that count their changes.
struct BoundImagePanel {
    // Declared before the panel, so the settings are destroyed after it.
    SettingsObject settings;
    int changes = 0;
    std::unique_ptr<ImageSettingsView> panel{SettingsBaseView::make<ImageSettingsView>()};

    // Binds first and installs the counter afterwards, so the count covers what a test does and
    // not the binding. The callback captures this, so the object has to stay where it was built.
    BoundImagePanel()
    {
        panel->setSettings(&settings);
        settings.settingsChangesActions = [this](SettingsObject&, bool) { ++changes; };
    }
    // Also runs after a test has already passed null settings, so unbinding twice has to be
    // harmless.
    ~BoundImagePanel() { panel->unbindSettings(); }

    // Searches the whole child tree and keeps the visible popovers, so one that is closed but not
    // yet deleted does not count.
    QList<WFPopover*> shownPopovers() const
    {
        QList<WFPopover*> shown;
        for (WFPopover* popover : panel->findChildren<WFPopover*>())
            if (popover->isVisible()) shown.append(popover);
        return shown;
    }
};

// The type of the expected value picks the comparison: a double gets a tolerance of 1e-9, anything
// else must be equal. Write 120.0 rather than 120 in a table, or the exact branch is taken.
void expectImageSettingStored(const QVariant& stored, const QVariant& expected, const char* what)
{
    if (expected.typeId() == QMetaType::Double)
        EXPECT_NEAR(stored.toDouble(), expected.toDouble(), 1e-9) << what;
    else
        EXPECT_EQ(stored, expected) << what;
}

TEST(ImageSettingsViewTest, EachControlWritesItsKeyOnce)
{
    // The sliders clamp: 400 is stored as 300 and -20 as 0. The dials count the other way round
    // from the stored angle, which is 90 minus the dial position, brought into 0 to 359: position
    // 0 gives 90, and 180 gives -90, so 270.
    const struct {
        const char* what;
        std::function<void(ImageSettingsView&)> edit;
        const char* key;
        QVariant written;
    } cases[] = {
        {"padding", [](ImageSettingsView& p) { userSlide(*p.paddingSliderView->slider, 120); }, "imageContentPadding", 120.0},
        {"padding past its maximum", [](ImageSettingsView& p) { userSlide(*p.paddingSliderView->slider, 400); },
         "imageContentPadding", 300.0},
        {"padding below its minimum", [](ImageSettingsView& p) { userSlide(*p.paddingSliderView->slider, -20); },
         "imageContentPadding", 0.0},
        {"shadow switch", [](ImageSettingsView& p) { userToggle(*p.drawShadowSwitchView->switchButton); },
         "imageDrawShadow", true},
        {"rotation dial to the top", [](ImageSettingsView& p) { userTurn(*p.rotationControlView->slider, 0); },
         "imageRotation", 90.0},
        {"rotation dial to the bottom", [](ImageSettingsView& p) { userTurn(*p.rotationControlView->slider, 180); },
         "imageRotation", 270.0},
        {"rotation preset", [](ImageSettingsView& p) { p.rotationControlView->selectAngle(45); }, "imageRotation", 45.0},
    };
    for (const auto& [what, edit, key, written] : cases) {
        // Fresh settings for each case, so the count starts at zero and no case builds on
        // another's value.
        BoundImagePanel bound;
        edit(*bound.panel);
        expectImageSettingStored(bound.settings.property(key), written, what);
        EXPECT_EQ(bound.changes, 1) << what;
    }
}

TEST(ImageSettingsViewTest, ModelValuesShowWithoutComingBack)
{
    BoundImagePanel bound;
    bound.settings.setImageContentPadding(42);
    bound.settings.setImageDrawShadow(true);
    bound.settings.setImageRotation(-90.4); // shows as the whole angle 270, stored as it is
    EXPECT_DOUBLE_EQ(bound.panel->paddingSliderView->slider->doubleValue(), 42);
    EXPECT_TRUE(bound.panel->drawShadowSwitchView->switchButton->isChecked());
    // -90.4 plus 360 is 269.6, which rounds to 270; the dial then stands at 90 - 270 = -180, which
    // is 180 on its scale. The stored fraction survives because showing a value does not store it.
    EXPECT_EQ(bound.panel->rotationControlView->angleValue(), 270);
    EXPECT_EQ(bound.panel->rotationControlView->slider->value(), 180);
    EXPECT_DOUBLE_EQ(bound.settings.imageRotation(), -90.4);
    // One change for each of the three setters above, none from the controls that followed them.
    EXPECT_EQ(bound.changes, 3);

    // Unbound, the controls edit nothing.
    bound.panel->setSettings(nullptr);
    userSlide(*bound.panel->paddingSliderView->slider, 200);
    userToggle(*bound.panel->drawShadowSwitchView->switchButton);
    EXPECT_DOUBLE_EQ(bound.settings.imageContentPadding(), 42);
    EXPECT_EQ(bound.changes, 3);
}

TEST(ImageSettingsViewTest, ResetPutsThePerspectiveBackToTheCentre)
{
    BoundImagePanel bound;
    bound.settings.setImagePerspectivePoint({0.5, -0.25});
    // Storing the point counted as a change, so the count starts over for the reset.
    bound.changes = 0;
    bound.panel->resetButton->click();
    EXPECT_EQ(bound.settings.imagePerspectivePoint(), QPointF(0, 0));
    EXPECT_EQ(bound.changes, 1);
    bound.panel->resetButton->click(); // already there: nothing to write
    EXPECT_EQ(bound.changes, 1);

    // Without settings there is nothing to reset; the call has to return without touching them.
    const std::unique_ptr<ImageSettingsView> unbound(SettingsBaseView::make<ImageSettingsView>());
    unbound->resetPerspective();
}

TEST(ImageSettingsViewTest, BorderPopoverEditsTheImageBorder)
{
    BoundImagePanel bound;
    bound.panel->borderSettingsStackView->button->click();
    const QList<WFPopover*> shown = bound.shownPopovers();
    // Stops the test here if no popover is shown, since front() on an empty list is undefined.
    ASSERT_EQ(shown.size(), 1);
    auto* border = shown.front()->findChild<BorderSettingsView*>();
    ASSERT_NE(border, nullptr);
    EXPECT_FALSE(border->hasTitle());
    EXPECT_EQ(border->settingsObject, &bound.settings);

    userSlide(*border->cornerRadiusStackView->slider, 30);
    // Past the slider's maximum: 150 is stored as 100, still in a single write.
    userSlide(*border->widthStackView->slider, 150);
    userPickColor(*border->colorStackView->colorWell, RgbaColor{0.25, 0.5, 0.75, 1});
    EXPECT_NEAR(bound.settings.imageCornerRadius(), 30, 1e-9);
    EXPECT_NEAR(bound.settings.imageBorderWidth(), 100, 1e-9);
    EXPECT_EQ(bound.settings.imageBorderColor(), (RgbaColor{0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(bound.changes, 3);

    // Not a view: no anchor, no popover.
    QObject notAView;
    bound.panel->showBorderSettings(&notAView);
    // The one found is the border panel opened by the click above; the call with a plain QObject
    // added none.
    EXPECT_EQ(bound.panel->findChildren<BorderSettingsView*>().size(), 1);
}

// The width slider still writes, which shows that the panel is bound and that the colour well is
// idle for want of a key path.
TEST(ImageSettingsViewTest, BorderPanelLeavesAControlWithoutKeyUnbound)
{
    SettingsObject settings;
    const std::unique_ptr<BorderSettingsView> border(SettingsBaseView::make<BorderSettingsView>());
    border->keyPaths = {{BorderKeyPathString::width, QStringLiteral("imageBorderWidth")}};
    border->setSettings(&settings);
    const RgbaColor before = settings.imageBorderColor();
    userPickColor(*border->colorStackView->colorWell, RgbaColor{0, 0, 0, 1});
    userSlide(*border->widthStackView->slider, 12);
    EXPECT_EQ(settings.imageBorderColor(), before);
    EXPECT_NEAR(settings.imageBorderWidth(), 12, 1e-9);
}

// The button works as a switch: the first click opens, the second closes and clears the panel's
// pointer, and the third opens again, which it could not do if the pointer still stood for an open
// popover.
TEST(ImageSettingsViewTest, ShadowPopoverTogglesOnItsButton)
{
    BoundImagePanel bound;
    ImageButton* button = bound.panel->drawShadowSwitchView->settingsButton;
    button->click();
    ASSERT_EQ(bound.shownPopovers().size(), 1);
    EXPECT_EQ(bound.panel->shadowSettingsPopOver, bound.shownPopovers().front());
    auto* shadow = bound.panel->shadowSettingsPopOver->findChild<ShadowSettingsView*>();
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->hasTitle());
    EXPECT_EQ(shadow->settingsObject, &bound.settings);

    button->click(); // closes it without opening another
    EXPECT_TRUE(bound.shownPopovers().isEmpty());
    EXPECT_TRUE(bound.panel->shadowSettingsPopOver.isNull());

    button->click();
    EXPECT_EQ(bound.shownPopovers().size(), 1);
    EXPECT_FALSE(bound.panel->shadowSettingsPopOver.isNull());
}

// A shadow panel on the image's shadow keys, as the image panel opens it.
struct BoundShadowPanel {
    SettingsObject settings;
    int changes = 0;
    std::unique_ptr<ShadowSettingsView> panel{SettingsBaseView::make<ShadowSettingsView>()};

    // The key paths must be there before setSettings(), because a row without one stays unbound.
    // The counter comes last, so binding is not counted.
    BoundShadowPanel()
    {
        panel->keyPaths = {
            {ShadowKeyPathString::color, QStringLiteral("imageShadowColor")},
            {ShadowKeyPathString::angle, QStringLiteral("imageShadowAngle")},
            {ShadowKeyPathString::size, QStringLiteral("imageShadowSize")},
            {ShadowKeyPathString::blur, QStringLiteral("imageShadowBlur")},
        };
        panel->setSettings(&settings);
        settings.settingsChangesActions = [this](SettingsObject&, bool) { ++changes; };
    }
    ~BoundShadowPanel() { panel->unbindSettings(); }
};

TEST(ShadowSettingsViewTest, EachControlWritesItsKeyOnce)
{
    const struct {
        const char* what;
        std::function<void(ShadowSettingsView&)> edit;
        const char* key;
        QVariant written;
        // How many notifications the whole edit may cause, which matters where an edit moves a
        // control more than once.
        int writes;
    } cases[] = {
        {"colour", [](ShadowSettingsView& p) { userPickColor(*p.colorStackView->colorWell, RgbaColor{1, 0, 0, 0.5}); },
         "imageShadowColor", QVariant::fromValue(RgbaColor{1, 0, 0, 0.5}), 1},
        {"angle dial at the bottom", [](ShadowSettingsView& p) { userTurn(*p.angleStackView->slider, 180); },
         "imageShadowAngle", 270.0, 1},
        {"angle dial at the top, the same angle as its far end", [](ShadowSettingsView& p) {
             // Positions 0 and 360 both mean 90 degrees, so the second turn finds the angle
             // already stored and writes nothing.
             userTurn(*p.angleStackView->slider, 0);
             userTurn(*p.angleStackView->slider, 360);
         }, "imageShadowAngle", 90.0, 1},
        {"size", [](ShadowSettingsView& p) { userSlide(*p.sizeStackView->slider, 150); }, "imageShadowSize", 150.0, 1},
        {"size past its maximum", [](ShadowSettingsView& p) { userSlide(*p.sizeStackView->slider, 250); },
         "imageShadowSize", 200.0, 1},
        {"blur", [](ShadowSettingsView& p) { userSlide(*p.blurStackView->slider, 40); }, "imageShadowBlur", 40.0, 1},
        {"blur past its maximum", [](ShadowSettingsView& p) { userSlide(*p.blurStackView->slider, 101); },
         "imageShadowBlur", 100.0, 1},
    };
    for (const auto& [what, edit, key, written, writes] : cases) {
        BoundShadowPanel bound;
        edit(*bound.panel);
        expectImageSettingStored(bound.settings.property(key), written, what);
        EXPECT_EQ(bound.changes, writes) << what;
    }
}

TEST(ShadowSettingsViewTest, AngleShowsTurnedOnTheDialAndReadsInDegrees)
{
    BoundShadowPanel bound;
    bound.settings.setImageShadowAngle(0);
    // The dial shows 90 minus the angle, so a stored 0 stands at 90, while the label keeps to the
    // angle itself.
    EXPECT_EQ(bound.panel->angleStackView->slider->value(), 90);
    EXPECT_EQ(bound.panel->angleStackView->valueLabel->text(), QStringLiteral("0°"));

    userTurn(*bound.panel->angleStackView->slider, 180);
    EXPECT_EQ(bound.panel->angleValue(), 270u);
    EXPECT_EQ(bound.panel->angleStackView->valueLabel->text(), QStringLiteral("270°"));

    // Stored angles of any kind show normalised, and are not written back.
    const struct {
        // The angle is rounded, wrapped into 0 to 359 and then turned for the dial. 450.7 becomes
        // 451, then 91, and 90 - 91 = -1 gives position 359. 359.5 rounds to 360, which wraps to 0
        // and stands at 90. Values that are not finite show as 0.
        double stored;
        unsigned shown;
        int dial;
    } stored[] = {
        {90, 90, 0}, {270, 270, 180}, {-90, 270, 180}, {450.7, 91, 359}, {359.5, 0, 90},
        {std::numeric_limits<double>::quiet_NaN(), 0, 90}, {std::numeric_limits<double>::infinity(), 0, 90},
    };
    for (const auto& [value, shown, dial] : stored) {
        bound.settings.setImageShadowAngle(value);
        // Cleared after the setter, whose own change would count. A write-back made during the
        // setter is therefore caught by the stored value below, not by this count.
        bound.changes = 0;
        EXPECT_EQ(bound.panel->angleValue(), shown) << value;
        EXPECT_EQ(bound.panel->angleStackView->slider->value(), dial) << value;
        EXPECT_EQ(bound.changes, 0) << value;
        // NaN equals nothing, itself included, so comparing it would fail even when it is stored
        // untouched.
        if (std::isfinite(value)) {
            EXPECT_DOUBLE_EQ(bound.settings.imageShadowAngle(), value);
        }
    }

    // The dial's far end is the same whole degree: a fractional stored angle stays as it is.
    bound.settings.setImageShadowAngle(90.4);
    bound.changes = 0;
    // 90.4 shows as 90, which is position 0, so the turn to 360 moves the dial without changing
    // the whole degree. A write here would replace 90.4 with 90.
    ASSERT_EQ(bound.panel->angleStackView->slider->value(), 0);
    userTurn(*bound.panel->angleStackView->slider, 360);
    EXPECT_DOUBLE_EQ(bound.settings.imageShadowAngle(), 90.4);
    EXPECT_EQ(bound.changes, 0);

    // Only a dial moves the angle.
    QObject notAControl;
    // The sender is expected to be the dial; any other object must leave the angle alone.
    bound.panel->angleChanged(&notAControl);
    EXPECT_EQ(bound.changes, 0);
}

TEST(ImageSettingsViewTest, PerspectivePopoverShowsThePointAndWritesTheDraggedOne)
{
    BoundImagePanel bound;
    ImageButton* button = bound.panel->perspectiveControlView->settingsButton;
    EXPECT_TRUE(bound.panel->perspectiveControlView->switchButton->isHidden());

    // Stored before the click, because the pad takes its point from the settings when it opens.
    bound.settings.setImagePerspectivePoint({0.5, -0.25});
    button->click();
    ASSERT_FALSE(bound.panel->persectiveSettingsPopOver.isNull());
    auto* controller = bound.panel->persectiveSettingsPopOver->findChild<PerspectiveSettingsViewController*>();
    ASSERT_NE(controller, nullptr);
    PerspectiveSettingsView* pad = controller->perspectiveSettingsView;
    EXPECT_EQ(pad->perspectivePoint, QPointF(0.5, -0.25));

    // A press at the pad's top right corner.
    bound.changes = 0;
    // The pad runs from -1 to 1 on both axes with y pointing up, so x at the full width and y at 0
    // give (1, 1).
    const QPointF corner(pad->width(), 0);
    QMouseEvent press(QEvent::MouseButtonPress, corner, pad->mapToGlobal(corner), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent() delivers at once, so the new point can be read on the next line without running
    // an event loop.
    QApplication::sendEvent(pad, &press);
    EXPECT_EQ(bound.settings.imagePerspectivePoint(), QPointF(1, 1));
    EXPECT_EQ(bound.changes, 1);

    // A reset changes the settings, not the open pad.
    bound.panel->resetPerspective();
    // The open pad keeps its own copy of the point, so it still shows the dragged one although the
    // settings are back at the centre.
    EXPECT_EQ(pad->perspectivePoint, QPointF(1, 1));

    button->click(); // closes it
    EXPECT_TRUE(bound.shownPopovers().isEmpty());
    EXPECT_TRUE(bound.panel->persectiveSettingsPopOver.isNull());
    button->click(); // opens again, centred after the reset
    ASSERT_FALSE(bound.panel->persectiveSettingsPopOver.isNull());
    // Looks the pad up again, since the earlier pointer belongs to the popover that was closed.
    EXPECT_EQ(bound.panel->persectiveSettingsPopOver->findChild<PerspectiveSettingsView*>()->perspectivePoint,
              QPointF(0, 0));
}

TEST(ImageSettingsViewTest, PerspectivePopoverNeedsSettingsAndAView)
{
    const std::unique_ptr<ImageSettingsView> unbound(SettingsBaseView::make<ImageSettingsView>());
    unbound->perspectiveControlView->settingsButton->click();
    EXPECT_TRUE(unbound->persectiveSettingsPopOver.isNull());
    // Counts hidden popovers as well, so not even an unshown one may have been created.
    EXPECT_TRUE(unbound->findChildren<WFPopover*>().isEmpty());

    // Here the settings are present and the anchor is what fails: a plain QObject is no view to
    // attach a popover to, so neither toggle may create one.
    BoundImagePanel bound;
    QObject notAView;
    bound.panel->togglePerspectiveSettings(&notAView);
    bound.panel->toggleShadowSettings(&notAView);
    EXPECT_TRUE(bound.panel->findChildren<WFPopover*>().isEmpty());
}

} // namespace
} // namespace corvane
