/*
 * Pins how the logo and hot key records turn into JSON and back. Texts are decoded through helpers
 * that yield a record or, for bad input, the path of the member that failed; records are encoded
 * and compared as key lists or as whole JSON values. Missing members take their defaults, while
 * values of the wrong kind fail the read. The logo can also be absent, which must stay distinct
 * from an image without a picture.
 */
#include "CorvaneCore/model/snapshot/HotKeyAttributes.h"
#include "CorvaneCore/model/snapshot/LogoAttributes.h"
#include "SnapshotRecordTesting.h"

#include <gtest/gtest.h>

#include <QImage>

#include <limits>

namespace corvane {
namespace {

using namespace corvane::testing;
using KeyTheme = HotKeyAttributes::KeyTheme;

TEST(LogoAttributesCoding, MissingOrNullLogoReadsAsAbsent)
{
    for (const auto* text : {"{}", R"({"logo":null})",
                             R"({"padding":{"top":10,"leading":10,"bottom":10,"trailing":10},"position":"bottomCenter","scale":1})"}) {
        const auto logo = decodedOrDefault<LogoAttributes>(text);
        EXPECT_FALSE(logo.logo.has_value()) << text;
        EXPECT_EQ(logo.position, Position::bottomCenter) << text;
        EXPECT_EQ(logo.padding, Padding(10)) << text;
        EXPECT_EQ(logo.scale, 1) << text;
        // The lists compare in order: position comes before padding, and an absent logo writes no
        // key, not even a null.
        EXPECT_EQ(keysOf(encodedOrNull(logo)), (std::vector<std::string>{"position", "padding", "scale"})) << text;
    }
}

TEST(LogoAttributesCoding, DefaultHoldsAnImageWithoutPicture)
{
    const LogoAttributes logo;
    // A record built in code starts with an empty image, while one read from {} has no logo at
    // all.
    ASSERT_TRUE(logo.logo.has_value());
    EXPECT_FALSE(logo.hasLogoImage());
    EXPECT_FALSE(logo.logoPicture().has_value());
    const Json json = encodedOrNull(logo);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"logo", "position", "padding", "scale"}));
    EXPECT_EQ(json["logo"], Json::object());
    expectStableRoundTrip(logo);

    // The empty object under logo reads back as a present image without a picture, whereas a
    // missing key or null reads as absent.
    const auto read = decodeJson<LogoAttributes>(json);
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(read->logo.has_value());
    EXPECT_FALSE(read->hasLogoImage());
}

TEST(LogoAttributesCoding, PictureTravelsWithTheLogo)
{
    QImage picture(30, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    LogoAttributes logo;
    logo.logo = Image(picture);
    logo.scale = 2;
    EXPECT_TRUE(logo.hasLogoImage());
    ASSERT_TRUE(logo.logoPicture().has_value());
    EXPECT_EQ(logo.logoPicture()->size(), QSize(30, 10));

    const auto read = decodeJson<LogoAttributes>(encodedOrNull(logo));
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->hasLogoImage());
    EXPECT_EQ(read->scale, 2);
}

TEST(LogoAttributesCoding, MalformedMembersFailTheRecord)
{
    // Each text has one bad member, so the path can name only that one. Position names must match
    // exactly, a number in quotes is no number, and an array is no padding.
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"position":"center"})", "position"},
             {R"({"position":"MiddleCenter"})", "position"},
             {R"({"scale":"2"})", "scale"},
             {R"({"padding":[10]})", "padding"},
         })
        EXPECT_EQ(decodeFailurePath<LogoAttributes>(text), path) << text;
}

TEST(HotKeyAttributesCoding, EmptyObjectReadsAsDefaults)
{
    const auto overlay = decodedOrDefault<HotKeyAttributes>("{}");
    EXPECT_FALSE(overlay.showHotKey);
    EXPECT_EQ(overlay.padding, Padding(0.01));
    EXPECT_EQ(overlay.position, Position::bottomCenter);
    EXPECT_EQ(overlay.scale, 0.1);
    EXPECT_EQ(overlay.keyTheme, KeyTheme::gray);
    EXPECT_EQ(encodedOrNull(overlay), encodedOrNull(HotKeyAttributes{}));
}

TEST(HotKeyAttributesCoding, DefaultsWriteEveryKeyAndReadBack)
{
    const Json json = encodedOrNull(HotKeyAttributes{});
    // The whole object is compared, so a member added to the written record must be added here
    // too.
    EXPECT_EQ(json, Json::parse(R"({"showHotKey":false,"padding":{"top":0.01,"leading":0.01,"bottom":0.01,"trailing":0.01},)"
                                R"("position":"bottomCenter","scale":0.1,"keyTheme":"gray"})"));
    expectStableRoundTrip(HotKeyAttributes{});
}

TEST(HotKeyAttributesCoding, KeyThemeReadsOnlyItsExactTexts)
{
    EXPECT_EQ(decodedOrDefault<HotKeyAttributes>(R"({"keyTheme":"symboldark"})").keyTheme, KeyTheme::symboldark);
    EXPECT_EQ(decodedOrDefault<HotKeyAttributes>(R"({"keyTheme":"symbolgray"})").keyTheme, KeyTheme::symbolgray);
    // Near misses fail: a capital letter, the number 1 for a bool, quoted digits. A failure inside
    // padding is reported with both names joined by a dot.
    for (const auto& [text, path] : std::vector<std::pair<std::string, std::string>>{
             {R"({"keyTheme":"Symboldark"})", "keyTheme"},
             {R"({"keyTheme":"light"})", "keyTheme"},
             {R"({"position":"bottom"})", "position"},
             {R"({"showHotKey":1})", "showHotKey"},
             {R"({"padding":{"leading":"0.02"}})", "padding.leading"},
         })
        EXPECT_EQ(decodeFailurePath<HotKeyAttributes>(text), path) << text;
}

TEST(HotKeyAttributesCoding, NonFiniteScaleFailsTheWrite)
{
    HotKeyAttributes overlay;
    // JSON has no form for NaN, so the encoder must return an error that names the member instead
    // of writing a value.
    overlay.scale = std::numeric_limits<double>::quiet_NaN();
    const auto json = encodeValue(overlay);
    ASSERT_FALSE(json.has_value());
    EXPECT_EQ(json.error().pathText(), "scale");
}

} // namespace
} // namespace corvane
