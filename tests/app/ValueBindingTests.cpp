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
    bindValue(control, "enabled", settings, "drawLogo");
    propagateValue(control, 30.0, "value"); // bound, but not under that name
    propagateValue(QObject(), 30.0, "value");
    unbindValue(other, "value");
    propagateValue(other, 30.0, "value");
    EXPECT_EQ(settings.textFontSize(), 13.0);
    EXPECT_FALSE(settings.drawLogo());
    EXPECT_FALSE(infoForBinding(other, "value"));
}

TEST(ValueBindingTest, APathThatLeadsNowhereIsLoggedAndAddsNothing)
{
    const testing::CapturedLog log(wren::LogLevel::error);
    SettingsObject settings;
    QObject control;

    bindValue(control, "value", settings, "textFontSise");
    propagateValue(control, 30.0, "value");
    EXPECT_FALSE(settings.property("textFontSise").isValid()); // no dynamic property appears
    EXPECT_EQ(setValueForKeyPath(settings, u"textFontSise", 30.0), std::unexpected(KeyPathError::unknownKey));
    EXPECT_EQ(setValueForKeyPath(settings, u"textFontSize.size", 30.0), std::unexpected(KeyPathError::noObject));
    EXPECT_EQ(log.errors().size(), 1u);

    {
        auto gone = std::make_unique<SettingsObject>();
        bindValue(control, "value", *gone, "textFontSize");
    }
    propagateValue(control, 30.0, "value");
    EXPECT_EQ(log.errors().size(), 2u);
}

} // namespace
} // namespace corvane

#include "ValueBindingTests.moc"
