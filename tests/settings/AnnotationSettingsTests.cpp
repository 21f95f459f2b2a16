/*
 * Checks an editable annotation: its defaults, its conversion to and from AnnotationAttributes,
 * its font notifications, its text box and the colours it takes from stored preferences. Most
 * tests start from one sample rectangle, change some fields and compare what comes out. The
 * attributes hold more than the settings keep, so the round trip names what is lost as well as
 * what survives. The colour tests write to the standard defaults store, so their fixture clears
 * the three remembered names before and after each test.
 */
#include "Corvane/services/Preference.h"
#include "Corvane/settings/AnnotationSettings.h"
#include "platform/system/DefaultsStore.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QFontDatabase>
#include <QVariant>
#include <gtest/gtest.h>

#include <limits>

namespace corvane {
namespace {

// Alpha is 0 too, so a comparison with this colour tells full transparency from opaque black.
constexpr RgbaColor clear{0, 0, 0, 0};
constexpr RgbaColor annotationBlue{0, 0, 1, 1};
constexpr RgbaColor annotationBlack{0, 0, 0, 1};

// The type is a QObject, which can be neither copied nor moved. The object must therefore be built
// in the return statement itself, straight into the caller's variable; returning a named local
// would not compile.
AnnotationSettings rectangle()
{
    return AnnotationSettings("rectangle", {0.1, 0.2, 0.3, 0.4}, {{"tool", "box"}});
}

TEST(AnnotationSettingsTests, NewAnnotationHasTheTableDefaults)
{
    const AnnotationSettings annotation = rectangle();
    EXPECT_EQ(annotation.type, "rectangle");
    EXPECT_EQ(annotation.values, (std::vector{0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(annotation.properties.value("tool"), "box");
    EXPECT_EQ(annotation.startTime, RationalTime::zero());
    EXPECT_EQ(annotation.strokeWidth, 1.0);
    EXPECT_EQ(annotation.strokeColor, annotationBlack);
    EXPECT_EQ(annotation.fillColor, clear);
    EXPECT_TRUE(annotation.text.isEmpty());
    EXPECT_TRUE(annotation.fontName().isEmpty());
    // makeText() expects the same size of 13, so a change to this default has to be checked
    // against that test as well.
    EXPECT_EQ(annotation.fontSize(), 13.0);
    EXPECT_EQ(annotation.fontColor(), annotationBlack);
}

TEST(AnnotationSettingsTests, TypeNameMatchesAnAnnotationTypeExactly)
{
    // An unknown name is not an error. It converts to none, so "circle", the empty name and a name
    // in the wrong case give the same type as the literal "none".
    const std::vector<std::pair<QString, AnnotationType>> cases{
        {"none", AnnotationType::none},       {"line", AnnotationType::line},
        {"rectangle", AnnotationType::rectangle}, {"ellipse", AnnotationType::ellipse},
        {"draw", AnnotationType::draw},       {"text", AnnotationType::text},
        {"Rectangle", AnnotationType::none},  {"RECTANGLE", AnnotationType::none},
        {"circle", AnnotationType::none},     {"", AnnotationType::none},
    };
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(AnnotationSettings(name, {}, {}).annotationAttributes().type, type) << name.toStdString();
    }
}

TEST(AnnotationSettingsTests, AnnotationAttributesCarryEveryField)
{
    AnnotationSettings annotation = rectangle();
    // 1200/600 is two seconds, and 1001/30000 is one frame at 29.97 frames per second, a length
    // that no whole number of milliseconds can hold.
    annotation.startTime = {1200, 600};
    annotation.duration = {1001, 30000};
    annotation.strokeWidth = 4;
    annotation.strokeColor = RgbaColor{1, 0, 0, 1};
    annotation.fillColor = RgbaColor{0, 1, 0, 0.5};
    annotation.text = "label";
    annotation.setFontName("DejaVu Sans");
    annotation.setFontSize(22);
    annotation.setFontColor(RgbaColor{0, 0, 1, 1});

    const AnnotationAttributes attributes = annotation.annotationAttributes();
    EXPECT_EQ(attributes.type, AnnotationType::rectangle);
    EXPECT_EQ(attributes.start, (MediaTime{1200, 600}));
    EXPECT_EQ(attributes.duration, (MediaTime{1001, 30000}));
    EXPECT_EQ(attributes.values, annotation.values);
    EXPECT_EQ(attributes.text, "label");
    EXPECT_EQ(attributes.font.name, "DejaVu Sans");
    EXPECT_EQ(attributes.font.size, 22);
    EXPECT_EQ(attributes.font.color.rgba, (RgbaColor{0, 0, 1, 1}));
    // The settings were given no font traits, border unit or corner radius, so the conversion
    // supplies fixed values for them: no traits, pixels and 0.
    EXPECT_TRUE(attributes.font.traits.empty());
    // The stroke becomes the border and the fill becomes the attributes' main colour. Red for one
    // and half-transparent green for the other make a swap of the two visible.
    EXPECT_EQ(attributes.borderAttributes.width, 4);
    EXPECT_EQ(attributes.borderAttributes.color.rgba, (RgbaColor{1, 0, 0, 1}));
    EXPECT_EQ(attributes.borderAttributes.unit, ValueUnit::pixel);
    EXPECT_EQ(attributes.borderAttributes.cornerRadius, 0);
    EXPECT_EQ(attributes.color.rgba, (RgbaColor{0, 1, 0, 0.5}));
    EXPECT_EQ(attributes.properties, (std::map<std::string, std::string>{{"tool", "box"}}));

    // And back, leaving out what the settings do not keep.
    AnnotationAttributes stored = attributes;
    // Neither a corner radius nor a font trait has a place in the settings. Both get a value that
    // differs from the conversion's own, so that the loss shows at the end: 9 comes back as 0 and
    // bold as no traits.
    stored.borderAttributes.cornerRadius = 9;
    stored.font.traits = {FontTrait::bold};
    // The attributes hold the time's value as a floating-point number, the settings as a whole
    // one. 900.7 is cut to 900 rather than rounded to 901, and the timescale of 600 stays.
    stored.start = {900.7, 600};
    const AnnotationSettings loaded(stored);
    EXPECT_EQ(loaded.type, "rectangle");
    EXPECT_EQ(loaded.startTime, RationalTime(900, 600));
    EXPECT_EQ(loaded.duration, RationalTime(1001, 30000));
    EXPECT_EQ(loaded.strokeWidth, 4);
    EXPECT_EQ(loaded.fillColor, (RgbaColor{0, 1, 0, 0.5}));
    EXPECT_EQ(loaded.fontName(), "DejaVu Sans");
    EXPECT_EQ(loaded.fontSize(), 22);
    EXPECT_EQ(loaded.properties.value("tool"), "box");
    const AnnotationAttributes again = loaded.annotationAttributes();
    EXPECT_EQ(again.borderAttributes.cornerRadius, 0);
    EXPECT_TRUE(again.font.traits.empty());
}

TEST(AnnotationSettingsTests, TypeFromAttributesIsTheCaseName)
{
    for (const auto& [type, name] : {std::pair{AnnotationType::line, "line"}, std::pair{AnnotationType::none, "none"},
                                     std::pair{AnnotationType::draw, "draw"}, std::pair{AnnotationType::text, "text"}}) {
        AnnotationAttributes attributes;
        attributes.type = type;
        // These are the spellings that annotationAttributes() recognises, so a type loaded from
        // attributes converts back to itself.
        EXPECT_EQ(AnnotationSettings(attributes).type, name);
    }
}

// A stored document may hold a time without a 64-bit value; loading it must not fail.
TEST(AnnotationSettingsTests, TimesWithoutA64BitValueLoadAsZero)
{
    AnnotationAttributes attributes;
    // A signed 64-bit integer ends near 9.2e18, so neither infinity nor -1e25 fits, and a plain
    // cast of either would be undefined behaviour in C++. Only the value falls back to 0; the
    // expected time still has the given timescale of 600.
    attributes.start = {std::numeric_limits<double>::infinity(), 600};
    attributes.duration = {-1e25, 600};
    const AnnotationSettings annotation(attributes);
    EXPECT_EQ(annotation.startTime, RationalTime(0, 600));
    EXPECT_EQ(annotation.duration, RationalTime(0, 600));
}

TEST(AnnotationSettingsTests, EveryStoreIntoAFontPropertyNotifies)
{
    AnnotationSettings annotation = rectangle();
    int calls = 0;
    int notices = 0;
    // The callback gets the annotation that changed by reference. Comparing addresses shows that
    // it is this very object.
    annotation.onFontChanges = [&](AnnotationSettings& changed) {
        EXPECT_EQ(&changed, &annotation);
        ++calls;
    };
    // The three signals share one counter and the callback has its own. After two size stores, one
    // name and one colour both must stand at 4, so one store gives one callback and one signal.
    QObject::connect(&annotation, &AnnotationSettings::fontSizeChanged, [&] { ++notices; });
    QObject::connect(&annotation, &AnnotationSettings::fontNameChanged, [&] { ++notices; });
    QObject::connect(&annotation, &AnnotationSettings::fontColorChanged, [&] { ++notices; });

    annotation.setFontSize(20);
    annotation.setFontSize(20); // an equal value still notifies
    EXPECT_EQ(calls, 2);
    annotation.setFontName("Mono");
    annotation.setFontColor(annotationBlack);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(notices, 4);

    annotation.strokeColor = annotationBlue; // plain fields never notify
    annotation.strokeWidth = 3;
    EXPECT_EQ(calls, 4);

    // Bindings store through the property system.
    EXPECT_TRUE(annotation.setProperty("fontSize", 31.0));
    // setProperty() returns false for a name that is not a declared property, even though it then
    // stores a dynamic one. The true result above, the new size and the fifth callback together
    // show that a binding's write notifies just as setFontSize() does.
    EXPECT_EQ(annotation.fontSize(), 31.0);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(annotation.property("fontName").toString(), "Mono");
}

TEST(AnnotationSettingsTests, LoadingFromAttributesDoesNotNotify)
{
    AnnotationAttributes attributes;
    attributes.font.name = "Serif";
    attributes.font.size = 40;
    const AnnotationSettings annotation(attributes);
    EXPECT_EQ(annotation.fontName(), "Serif");
    EXPECT_EQ(annotation.fontSize(), 40);
    // The constructor leaves the callback unset and a caller can assign one only afterwards, so
    // the loaded name and size are stored without a call.
    EXPECT_FALSE(annotation.onFontChanges);
}

TEST(AnnotationSettingsTests, TextRectIsTheUnwrappedTextBoxAtTheFirstTwoValues)
{
    // One value cannot give both an x and a y, so the box is the null rectangle although there is
    // text.
    AnnotationSettings annotation("text", {0.2}, {});
    annotation.text = "Some text";
    EXPECT_EQ(annotation.textRect(), QRectF());

    annotation.values = {10, 20};
    const QRectF box = annotation.textRect();
    EXPECT_EQ(box.topLeft(), QPointF(10, 20));
    // The exact size depends on the fonts installed, so the test asks only for a positive size
    // here and compares two boxes below.
    EXPECT_GT(box.width(), 0);
    EXPECT_GT(box.height(), 0);

    // Without wrapping, the longest line sets the width and each newline adds height, so this text
    // must grow the box both ways.
    annotation.text = "Some text\nand a much longer second line";
    const QRectF taller = annotation.textRect();
    EXPECT_GT(taller.width(), box.width());
    EXPECT_GT(taller.height(), box.height());
}

// Keeps the remembered colour names from leaking between tests. The standard store outlives a
// single test, and a name left in it would change the colours that applyLastUsedColors() and
// makeText() pick.
class LastUsedColorsTest : public ::testing::Test {
protected:
    void SetUp() override { clearPreferences(); }
    void TearDown() override { clearPreferences(); }
    static void clearPreferences()
    {
        for (const auto key : {PreferenceKey::lastStrokeColorName, PreferenceKey::lastFillColorName,
                               PreferenceKey::lastTextColorName}) {
            // Removing a key that is not there must succeed too, since the keys are often cleared
            // twice in a row. A failure leaves only this function: from SetUp() it makes
            // GoogleTest skip the test body, but from inside a test the body goes on.
            ASSERT_TRUE(DefaultsStore::standard().removeObject(rawValue(key)));
        }
    }
};

TEST_F(LastUsedColorsTest, ColoursComeFromTheRememberedNames)
{
    struct Case {
        const char* label;
        QString stroke, fill, text; // empty: nothing stored
        RgbaColor expectedStroke, expectedFill, expectedText;
    };
    const std::vector<Case> cases{
        {"nothing stored: Clear, Blue, Black", "", "", "", clear, annotationBlue, annotationBlack},
        {"stored names", "Red", "Yellow", "White", {1, 0, 0, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}},
        {"names the list lacks: system colours", "Crimson", "Sky", "Ink", clear, annotationBlue, annotationBlack},
    };
    for (const Case& item : cases) {
        // SetUp() runs once for the whole loop, so each case clears for itself. Otherwise an empty
        // name in a row after "stored names" would still find Red, Yellow or White.
        clearPreferences();
        if (!item.stroke.isEmpty()) Preferences::lastStrokeColorName().setValue(item.stroke);
        if (!item.fill.isEmpty()) Preferences::lastFillColorName().setValue(item.fill);
        if (!item.text.isEmpty()) Preferences::lastTextColorName().setValue(item.text);

        AnnotationSettings annotation = rectangle();
        int calls = 0;
        annotation.onFontChanges = [&](AnnotationSettings&) { ++calls; };
        annotation.applyLastUsedColors();
        EXPECT_EQ(annotation.strokeColor, item.expectedStroke) << item.label;
        EXPECT_EQ(annotation.fillColor, item.expectedFill) << item.label;
        EXPECT_EQ(annotation.fontColor(), item.expectedText) << item.label;
        EXPECT_EQ(calls, 1) << item.label; // only the text colour goes through its setter
    }
}

TEST_F(LastUsedColorsTest, MakeTextIsALabelFontTextInTheLastColours)
{
    // Only the fill is remembered here. Stroke and text fall back on their own, to clear and
    // black, so one stored name does not affect the other two colours.
    Preferences::lastFillColorName().setValue("Green");
    const auto annotation = AnnotationSettings::makeText("New text", 0.4, 0.5);
    EXPECT_EQ(annotation->type, "text");
    EXPECT_EQ(annotation->values, (std::vector{0.4, 0.5}));
    EXPECT_EQ(annotation->text, "New text");
    EXPECT_TRUE(annotation->properties.isEmpty());
    EXPECT_EQ(annotation->fontSize(), 13);
    // A new annotation has an empty font name, but makeText() fills in the real family of the
    // system's general font.
    EXPECT_EQ(annotation->fontName(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_FALSE(annotation->fontName().isEmpty());
    EXPECT_EQ(annotation->strokeColor, clear);
    // Green in the colour list is #008000, so its middle component is 128/255, about 0.502.
    // Full-strength green is called Lime there.
    EXPECT_EQ(annotation->fillColor, (RgbaColor{0, 128.0 / 255.0, 0, 1}));
    EXPECT_EQ(annotation->fontColor(), annotationBlack);
    EXPECT_EQ(annotation->annotationAttributes().type, AnnotationType::text);
}

TEST(AnnotationSettingsTests, ListsTravelInAVariant)
{
    // An annotation cannot be copied, so the list holds pointers and equality means that the
    // variant gives back the same object.
    const AnnotationSettingsList list{AnnotationSettings::makeText("a", 0, 0)};
    EXPECT_EQ(QVariant::fromValue(list).value<AnnotationSettingsList>(), list);
}

} // namespace
} // namespace corvane
