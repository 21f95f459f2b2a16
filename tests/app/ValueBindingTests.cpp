/*
 * Checks bindings that tie a named value of a control to a property of a model object, reached by
 * a key path. A control's edit goes through propagateValue, which looks up the binding under the
 * given name and writes to the model; a following binding also carries the model's changes back to
 * the control. The tests count callbacks and logged errors to show that a value is not echoed back
 * or lost in silence. The two classes with Q_OBJECT are declared in a source file, which is why
 * its moc output is included at the end.
 */
#include "Corvane/controls/ValueBinding.h"
#include "Corvane/settings/SettingsObject.h"
#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// An object that holds another under a property, for key paths of two steps.
class Holder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* annotation READ annotation CONSTANT)
public:
    // Does not own the held object, which has to outlive every path followed through it.
    explicit Holder(QObject* held) : held_(held) {}
    QObject* annotation() const { return held_; }

private:
    QObject* held_;
};

TEST(ValueBindingTest, PropagatesAlongATwoStepKeyPath)
{
    AnnotationSettings annotation(QStringLiteral("text"), {0.5, 0.5}, {});
    Holder holder(&annotation);
    QObject slider;
    bindValue(slider, "value", holder, "annotation.fontSize");

    propagateValue(slider, 24.0, "value");
    EXPECT_EQ(annotation.fontSize(), 24.0);

    const auto info = infoForBinding(slider, "value");
    ASSERT_TRUE(info);
    // The binding keeps the object where the path starts, not the annotation that holds the value.
    EXPECT_EQ(info->observedObject, &holder);
    EXPECT_EQ(info->keyPath, "annotation.fontSize");
}

TEST(ValueBindingTest, ASettingsControlReachesTheObjectAndItsCallback)
{
    SettingsObject settings;
    int calls = 0;
    settings.settingsChangesActions = [&](SettingsObject&, bool) { ++calls; };
    QObject slider;
    bindValue(slider, "value", settings, "textFontSize");
    propagateValue(slider, 17.5, "value");
    EXPECT_EQ(settings.textFontSize(), 17.5);
    EXPECT_EQ(calls, 1);
}

TEST(ValueBindingTest, AnUnboundControlChangesNothing)
{
    SettingsObject settings;
    QObject control, other;
    bindValue(other, "value", settings, "textFontSize");
    // This control has a binding, but under "enabled", so a value sent as "value" must reach
    // neither drawLogo nor textFontSize.
    bindValue(control, "enabled", settings, "drawLogo");
    propagateValue(control, 30.0, "value"); // bound, but not under that name
    propagateValue(QObject(), 30.0, "value");
    unbindValue(other, "value");
    propagateValue(other, 30.0, "value");
    // Still the size that a fresh SettingsObject starts with: none of the three attempts got
    // through.
    EXPECT_EQ(settings.textFontSize(), 13.0);
    EXPECT_FALSE(settings.drawLogo());
    EXPECT_FALSE(infoForBinding(other, "value"));
}

TEST(ValueBindingTest, APathThatLeadsNowhereIsLoggedAndAddsNothing)
{
    const testing::CapturedLog log(wren::LogLevel::error);
    SettingsObject settings;
    QObject control;

    // The misspelt key is the point: no property has this name.
    bindValue(control, "value", settings, "textFontSise");
    propagateValue(control, 30.0, "value");
    EXPECT_FALSE(settings.property("textFontSise").isValid()); // no dynamic property appears
    EXPECT_EQ(setValueForKeyPath(settings, u"textFontSise", 30.0), std::unexpected(KeyPathError::unknownKey));
    // The first step exists but yields a number, so there is no object to look for "size" in,
    // which is a different error from an unknown key.
    EXPECT_EQ(setValueForKeyPath(settings, u"textFontSize.size", 30.0), std::unexpected(KeyPathError::noObject));
    // One error for the binding and its propagation together; the direct calls report through
    // their result and log nothing.
    EXPECT_EQ(log.errors().size(), 1u);

    {
        // The model is destroyed while the binding to it remains. Sending a value afterwards must
        // add one logged error and not touch the lost object.
        auto gone = std::make_unique<SettingsObject>();
        bindValue(control, "value", *gone, "textFontSize");
    }
    propagateValue(control, 30.0, "value");
    EXPECT_EQ(log.errors().size(), 2u);
}

// A control that shows its bound value under "value" and reports what it was given.
class ShowingControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
public:
    double value() const { return value_; }
    void setValue(double value)
    {
        value_ = value;
        // Counts calls of the setter and not changes, so even a repeated value would be noticed.
        ++shown;
        // A control whose setter reports the change as an edit must still not write back.
        propagateValue(*this, value, "value");
    }
    int shown = 0;

private:
    double value_ = 0;
};

TEST(ValueBindingTest, AFollowingBindingShowsTheModelAndWritesOnlyTheUsersChanges)
{
    SettingsObject settings;
    int changes = 0;
    settings.settingsChangesActions = [&](SettingsObject&, bool) { ++changes; };
    ShowingControl control;
    bindFollowingValue(control, "value", settings, "textFontSize");
    EXPECT_EQ(control.value(), 13.0) << "shown at once";

    settings.setTextFontSize(20);
    EXPECT_EQ(control.value(), 20.0) << "shown after each change";
    // Showing 20 makes the control's setter call propagateValue in turn; a write back to the model
    // would have made this 2.
    EXPECT_EQ(changes, 1) << "the model's value never comes back as a change";

    // The model already holds 20, so this edit is dropped; the 24 below differs and raises the
    // count to 2.
    propagateValue(control, 20.0, "value");
    EXPECT_EQ(changes, 1) << "an unchanged value writes nothing";
    propagateValue(control, 24.0, "value");
    EXPECT_EQ(settings.textFontSize(), 24.0);
    EXPECT_EQ(changes, 2);

    unbindValue(control, "value");
    // Taken after the unbinding, so that anything still following the model would raise the count
    // above it.
    const int shown = control.shown;
    settings.setTextFontSize(30);
    EXPECT_EQ(control.shown, shown) << "an unbound control follows nothing";
}

TEST(ValueBindingTest, TransformersShowAndStoreThroughBothDirections)
{
    SettingsObject settings;
    settings.setBackgroundType(QStringLiteral("gradient"));
    QObject control;
    control.setProperty("shown", QVariant());
    // The first function turns the stored value into the shown one, the second goes back. "IMAGE"
    // equals its upper case and becomes "image"; "Other" does not, and the invalid QVariant
    // returned for it means that nothing is to be stored.
    ValueTransformer upper{[](const QVariant& value) -> QVariant { return value.toString().toUpper(); },
                           [](const QVariant& value) -> QVariant {
                               const QString text = value.toString();
                               return text == text.toUpper() ? QVariant(text.toLower()) : QVariant();
                           }};
    bindFollowingValue(control, "shown", settings, "backgroundType", upper);
    EXPECT_EQ(control.property("shown").toString(), "GRADIENT");
    propagateValue(control, QStringLiteral("IMAGE"), "shown");
    EXPECT_EQ(settings.backgroundType(), "image");
    propagateValue(control, QStringLiteral("Other"), "shown");
    EXPECT_EQ(settings.backgroundType(), "image") << "a shown value that names no stored one changes nothing";
}

} // namespace
} // namespace corvane

#include "ValueBindingTests.moc"
