/*
 * Covers the settings of a snapshot as a JSON document: what is written, what is left out, which
 * input is refused and how loading reports its errors. Reading is all or nothing, so one value of
 * the wrong kind gives no attributes at all, while an absent key leaves the default in place. Two
 * further tests follow rules computed from the attributes: which theme applies, and whether there
 * is an overlay to draw.
 */
#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "SnapshotRecordTesting.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(SnapshotAttributesTest, EmptyObjectReadsAsTheDefaultsAndDefaultsRoundTrip)
{
    const auto decoded = SnapshotAttributes::fromJson("{}");
    ASSERT_TRUE(decoded);
    // Comparing the JSON texts covers each written field at once, without naming them here.
    EXPECT_EQ(decoded->jsonString(), SnapshotAttributes().jsonString());

    const auto back = SnapshotAttributes::fromJson(*SnapshotAttributes().jsonString());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->jsonString(), SnapshotAttributes().jsonString());
}

TEST(SnapshotAttributesTest, OptionalFieldsWithoutValueAreLeftOutAndFinalSizeIsWriteOnly)
{
    SnapshotAttributes attributes;
    attributes.finalSize = {800, 600};
    const Json json = testing::encodedOrNull(attributes);
    for (const char* key : {"backgroundColor", "themeAttributes", "imageSize"}) EXPECT_FALSE(json.contains(key)) << key;
    for (const char* key : {"drawBackground", "drawIntermediate", "drawLogo", "drawOverlay", "backgroundAttributes",
                            "logoAttributes", "intermediateAttributes", "textAttributes", "imageAttributes",
                            "overlayAttributes", "annotationsAttributes", "finalSize"})
        EXPECT_TRUE(json.contains(key)) << key;
    EXPECT_EQ(json["finalSize"], Json::array({800.0, 600.0}));

    const auto decoded = SnapshotAttributes::fromJson(R"({"finalSize": [800, 600], "imageSize": "w=10"})");
    ASSERT_TRUE(decoded);
    // The finalSize in the text is passed over without an error, so the field keeps (0, 0), while
    // imageSize from the same text is read.
    EXPECT_EQ(decoded->finalSize, (wren::Size{0, 0}));
    EXPECT_EQ(decoded->imageSize, "w=10");
}

TEST(SnapshotAttributesTest, StrictnessFailsTheWholeDocument)
{
    // A number does not pass for a Boolean, nor the text "13" for a font size, nor an array for an
    // object; an empty text is an error too, unlike "{}".
    for (const char* text : {R"({"drawBackground": 1})", R"({"backgroundColor": 12})", R"({"textAttributes": []})",
                             R"({"textAttributes": {"fontSize": "13"}})", R"({"imageSize": 3})", "[]", ""})
        EXPECT_FALSE(SnapshotAttributes::fromJson(text)) << text;
}

TEST(SnapshotAttributesTest, ANaNAnywhereFailsTheWrite)
{
    SnapshotAttributes attributes;
    // JSON has no way to write NaN, so one such number makes both text writers give nothing, while
    // exportJSON() gives an error with a code and a message.
    attributes.finalSize = {std::nan(""), 1};
    EXPECT_FALSE(attributes.jsonString());
    EXPECT_FALSE(attributes.prettyJSONString());
    const auto exported = attributes.exportJSON();
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error().code, CorvaneErrorCode::saveError);
    EXPECT_TRUE(exported.error().message.starts_with("Unable to encore attributes to json: "));
}

TEST(SnapshotAttributesTest, ResolvedThemeFallsBackToTheDefaultTheme)
{
    const auto defaultTheme = jsonString(ThemeAttributes());
    SnapshotAttributes attributes;
    // The upper-case spelling is in the list because the lookup minds case: "xcode-dark" further
    // down is a built-in theme, this one is not.
    for (const char* name : {"", "no such theme", "XCODE-DARK"}) {
        attributes.textAttributes.theme = name;
        EXPECT_EQ(jsonString(attributes.resolvedThemeAttributes()), defaultTheme) << name;
    }
    attributes.textAttributes.theme = std::nullopt;
    EXPECT_EQ(jsonString(attributes.resolvedThemeAttributes()), defaultTheme);

    attributes.textAttributes.theme = "xcode-dark";
    EXPECT_EQ(jsonString(attributes.resolvedThemeAttributes()), jsonString(*BuiltInThemes::lookup("xcode-dark")));

    // An explicit theme wins; the name is not looked at.
    ThemeAttributes explicitTheme;
    // The theme name is still "xcode-dark" at this point, so both sources are set and the size 21
    // marks the explicit theme.
    explicitTheme.fontSize = 21;
    attributes.themeAttributes = explicitTheme;
    EXPECT_EQ(attributes.resolvedThemeAttributes().fontSize, 21);
}

TEST(SnapshotAttributesTest, HasOverlayNeedsAPictureAnOuterShapeAndInnerShapes)
{
    QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    SnapshotAttributes complete;
    complete.drawOverlay = true;
    complete.overlayAttributes.image = Image(picture);
    complete.overlayAttributes.outerShape = OverlayShape(wren::Rect(0, 0, 4, 4));
    complete.overlayAttributes.innerShapes = {OverlayShape(wren::Rect(1, 1, 2, 2))};
    EXPECT_TRUE(complete.hasOverlay());

    // Each copy breaks a single condition of the complete attributes, so a check that hasOverlay()
    // lost would show up in the loop below.
    auto notDrawn = complete;
    notDrawn.drawOverlay = false;
    auto noPicture = complete;
    // A picture that is present but empty counts as none, just like the absent optional in the
    // next case.
    noPicture.overlayAttributes.image = Image();
    auto absentPicture = complete;
    absentPicture.overlayAttributes.image = std::nullopt;
    auto zeroOuter = complete;
    zeroOuter.overlayAttributes.outerShape = OverlayShape(wren::Rect());
    auto noInner = complete;
    noInner.overlayAttributes.innerShapes.clear();
    for (const auto* attributes : {&notDrawn, &noPicture, &absentPicture, &zeroOuter, &noInner})
        EXPECT_FALSE(attributes->hasOverlay());
}

TEST(SnapshotAttributesTest, LoadReadsJsonTextOrAFileUrl)
{
    // Empty input is turned down with its own message before it could be reported as bad JSON.
    const auto empty = SnapshotAttributes::load("");
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().code, CorvaneErrorCode::loadError);
    EXPECT_EQ(empty.error().message, "Parameter is empty");

    const auto text = SnapshotAttributes::load(R"({"drawLogo": true})");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->drawLogo);

    QTemporaryDir folder;
    const QString path = folder.filePath("look.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"drawBackground": true})");
    // Closing flushes the written text, so that load() finds the whole file on disk.
    file.close();
    const std::string url = QUrl::fromLocalFile(path).toString().toStdString();
    const auto fromFile = SnapshotAttributes::load(url);
    ASSERT_TRUE(fromFile);
    EXPECT_TRUE(fromFile->drawBackground);

    // A plain path is not a URL: it is read as JSON text and fails as such.
    const auto plainPath = SnapshotAttributes::load(path.toStdString());
    ASSERT_FALSE(plainPath);
    EXPECT_TRUE(plainPath.error().message.starts_with("Error loading attributes from " + path.toStdString()));

    const std::string missing = QUrl::fromLocalFile(folder.filePath("missing.json")).toString().toStdString();
    const auto missingFile = SnapshotAttributes::load(missing);
    ASSERT_FALSE(missingFile);
    // A file that cannot be read has another message than text that cannot be parsed, and it names
    // the URL as it was passed in.
    EXPECT_EQ(missingFile.error().message, "Unable to load contents attributes from " + missing);
}

TEST(SnapshotAttributesTest, BuiltInPresetLookupIsExact)
{
    EXPECT_TRUE(BuiltInSnapshotAttributes::lookup("default"));
    // Presets are matched with their case, and an empty name does not stand for the default one.
    EXPECT_FALSE(BuiltInSnapshotAttributes::lookup("Default"));
    EXPECT_FALSE(BuiltInSnapshotAttributes::lookup(""));
}

} // namespace
} // namespace corvane
