/*
 * Tests how the main view controller applies a named preset to a gradient editor and copies a
 * gradient to the clipboard. Each test starts from one known radial gradient, passes the editor
 * view to the controller, then reads back the view, its published values, the debug log or the
 * clipboard. The modifier keys come from a fixture field, so no real keyboard state is involved.
 */
#include "Corvane/controls/GradientEditorView.h"
#include "Corvane/main-view/MainViewController.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace corvane {
namespace {

constexpr const char* dusk = "axial_luminous-dusk";

class GradientDelegateTest : public ::testing::Test {
protected:
    Qt::KeyboardModifiers held = Qt::NoModifier;
    std::unique_ptr<MainViewController> editor;
    GradientEditorView gradientEditor;
    // Differs from the preset in its stops, so a replaced part can be told from a kept one.
    const GradientSettings edited{GradientSettings::GradientType::radial, 40, {RgbaColor{1, 0, 0, 1}, RgbaColor{0, 0, 1, 1}},
                                  {0.25, 0.75}};

    void SetUp() override
    {
        MainViewServices services = MainViewServices::standard();
        // Reads the field at call time, so a test may change the keys after SetUp.
        services.modifiers = [this] { return held; };
        services.confirm = [](const QString&) { return false; };
        services.runTextInput = [](const QString&) { return std::optional<QString>(); };
        services.runSelectionTip = [] {};
        editor = std::make_unique<MainViewController>(nullptr, services);
        gradientEditor.setGradientSettings(edited.type, edited.angle, edited.colors, edited.offsets, false);
        // The clipboard is shared by the whole process; a known text shows when nothing was
        // copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
};

TEST_F(GradientDelegateTest, APresetReplacesTheGradientAndWithAltOnlyItsStops)
{
    const GradientSettings preset(*BuiltInGradientAttributes::lookup(dusk));
    struct Case {
        Qt::KeyboardModifiers held;
        GradientSettings expected;
    };
    // Only Alt keeps part of the old gradient: type radial and angle 40 stay while colors and
    // offsets come from the preset. Shift acts like no key.
    for (const Case& c : {Case{Qt::NoModifier, preset},
                          Case{Qt::AltModifier, GradientSettings(edited.type, edited.angle, preset.colors, preset.offsets)},
                          Case{Qt::ShiftModifier, preset}}) {
        SCOPED_TRACE(static_cast<int>(c.held));
        // Without this reset the Alt case would start from the preset applied by the case before
        // it.
        gradientEditor.setGradientSettings(edited.type, edited.angle, edited.colors, edited.offsets, false);
        held = c.held;
        editor->selectGradientPreset(gradientEditor, dusk);
        EXPECT_EQ(gradientEditor.gradientSettings(), c.expected);
        ASSERT_NE(gradientEditor.gradientValues(), nullptr) << "published to the binding";
        EXPECT_EQ(gradientEditor.gradientValues()->settings, c.expected);
    }
}

TEST_F(GradientDelegateTest, AnUnknownPresetChangesNothingAndSaysSoInTheDebugLog)
{
    const testing::CapturedLog log;
    editor->selectGradientPreset(gradientEditor, QStringLiteral("no-such-gradient"));
    EXPECT_EQ(gradientEditor.gradientSettings(), edited);
    const auto debugs = log.debugs();
    EXPECT_NE(std::find(debugs.begin(), debugs.end(), "gradient preset no-such-gradient not found"), debugs.end());
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(GradientDelegateTest, TagZeroCopiesTheGradientAsCompactJSONWithoutPresetName)
{
    editor->copyGradientAsJSON(gradientEditor, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "other tags copy nothing";

    editor->copyGradientAsJSON(gradientEditor, 0);
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(text.contains('\n')) << "compact";
    EXPECT_FALSE(text.contains("presetName"));
    // Parsing the text back checks the values without tying the test to key order or number
    // format.
    const auto copied = GradientAttributes::fromJson(text.toStdString());
    ASSERT_TRUE(copied) << text.toStdString();
    EXPECT_EQ(GradientSettings(*copied), edited);

}

} // namespace
} // namespace corvane
