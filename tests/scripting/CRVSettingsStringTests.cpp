/*
 * Follows a look through its settings string, in both directions. stringValue writes the keys in
 * order; fromString reads a string into a new CRVSettings that records which keys it held, and
 * applyDecodedKeys copies just those onto a target. setStringValue and update do this for a look
 * in place, update with the other arguments applied first and an error with a reason. Pictures
 * travel as files in a runtime folder named by the process id, which is why the fixture points
 * XDG_RUNTIME_DIR at a folder of its own and puts it back afterwards.
 */
#include "Corvane/scripting/CRVSettings.h"

#include "Corvane/scripting/CRVColor.h"
#include "Corvane/scripting/CRVGradientSettings.h"
#include "Corvane/scripting/KeyValueStore.h"
#include "Corvane/scripting/ScriptImageFiles.h"
#include "Corvane/scripting/ScriptTextLimits.h"
#include "Corvane/settings/GradientSettings.h"
#include "Corvane/settings/SettingsObject.h"
#include "CorvaneCore/model/builtin/BuiltInGradientAttributes.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Error = AppleScriptError::Error;
using Keys = CRVSettings::CodingKeys;
namespace fs = std::filesystem;

// Gives the keys in the order in which the string holds them, so a comparison of two results also
// checks the order.
std::vector<QString> settingsStringKeys(const QString& settingsString)
{
    KeyValueStore store;
    store.parse(settingsString);
    std::vector<QString> keys;
    for (const auto& pair : store.keyValueStrings()) keys.push_back(pair.key);
    return keys;
}

// Gives the value of the first pair with this key. An absent key gives an empty text, just as a
// key with an empty value does.
QString settingsStringValue(const QString& settingsString, const QString& key)
{
    KeyValueStore store;
    store.parse(settingsString);
    for (const auto& pair : store.keyValueStrings())
        if (pair.key == key) return pair.value;
    return {};
}

// The keys expected for a look without pictures, in the order of codingKeys. The two picture keys
// are left out because they are written only when the look has a picture, and then under a
// sub-key.
std::vector<QString> writtenSettingsKeyTexts()
{
    std::vector<QString> keys;
    for (const auto& key : CRVSettings::codingKeys())
        if (key.written && key.key != Keys::logoImage && key.key != Keys::backgroundImage)
            keys.push_back(QString::fromLatin1(key.text));
    return keys;
}

// The gradient's locations are read in single precision, so a string read back holds them to that
// precision; every other value reads back as written.
void expectSameSettingsString(const QString& actual, const QString& expected)
{
    KeyValueStore actualPairs;
    actualPairs.parse(actual);
    KeyValueStore expectedPairs;
    expectedPairs.parse(expected);
    // Equal key lists mean equal lengths and the same key at each index, which the loop below
    // depends on when it reads both lists with one index. As a fatal check in a helper, it ends
    // the helper but not the calling test.
    ASSERT_EQ(settingsStringKeys(actual), settingsStringKeys(expected)) << actual.toStdString();
    const auto wanted = expectedPairs.keyValueStrings();
    const auto read = actualPairs.keyValueStrings();
    for (std::size_t index = 0; index < wanted.size(); ++index) {
        const auto& want = wanted[index];
        const auto& got = read[index];
        SCOPED_TRACE(want.key.toStdString());
        if (want.key != u"backgroundGradientSettings") {
            EXPECT_EQ(got.value.toStdString(), want.value.toStdString());
            continue;
        }
        // Gradients are compared as values and not as text, since rounding changes the digits. An
        // offset of 0.1 reads back as 0.10000000149011612; taking both sides to single precision
        // makes them equal, while a real difference remains.
        auto gotGradient = CRVGradientSettings::read(got.value);
        auto wantGradient = CRVGradientSettings::read(want.value);
        ASSERT_TRUE(gotGradient && wantGradient);
        for (auto* gradient : {&*gotGradient, &*wantGradient})
            for (double& offset : gradient->offsets) offset = static_cast<float>(offset);
        EXPECT_EQ(*gotGradient, *wantGradient);
    }
}

// Script pictures go to a runtime folder of the test's own, which each test starts without.
class CRVSettingsStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(pictures.isValid());
        // The optional tells a variable that was not set from one set to an empty text, so
        // TearDown can restore either state exactly.
        if (const char* saved = std::getenv("XDG_RUNTIME_DIR")) savedRuntime = saved;
        ::setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        if (savedRuntime)
            ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    // A square of one colour: any pixel inside it tells which picture a look holds, and the side
    // sets apart pictures of different size.
    static QImage square(QColor colour, int side = 5)
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }
    QString pictureFile(const char* name, QColor colour) const
    {
        const QString file = pictures.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(square(colour).save(file, "PNG"));
        return file;
    }
    // Each running instance keeps its pictures in a folder named by its process id; this is the
    // folder of the test's own process.
    fs::path ownFolder() const { return ScriptImageFiles::folder() / std::to_string(::getpid()); }
    std::vector<fs::path> ownFiles() const
    {
        std::vector<fs::path> files;
        // With an error code a folder that does not exist gives an empty list instead of an
        // exception, which is the state before the first picture is written.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(ownFolder(), ignored)) files.push_back(entry.path());
        return files;
    }

    QTemporaryDir runtime;
    QTemporaryDir pictures;
    std::optional<std::string> savedRuntime;
    CRVSettings settings;
};

TEST_F(CRVSettingsStringTest, TheDefaultLookWritesItsKeysInOrderAndReadsBackToTheSameString)
{
    // The default look is written once, and the string is then taken back in two ways: decoded and
    // applied key by key, and through the setter.
    const QString written = settings.stringValue();
    EXPECT_EQ(settingsStringKeys(written), writtenSettingsKeyTexts()) << written.toStdString();

    const auto decoded = CRVSettings::fromString(written);
    ASSERT_TRUE(decoded.has_value());
    // Built from the same table and with the same exceptions as the expected texts, so the decoder
    // must have recorded each key that was written, in the same order.
    std::vector<Keys> expectedKeys;
    for (const auto& key : CRVSettings::codingKeys())
        if (key.written && key.key != Keys::logoImage && key.key != Keys::backgroundImage)
            expectedKeys.push_back(key.key);
    EXPECT_EQ((*decoded)->decodedCodeingKeys, expectedKeys);

    CRVSettings fresh;
    // The target first gets two values unlike the written ones; otherwise it would match the
    // string even if nothing were applied.
    fresh.settingsObject().setDrawLogo(!settings.settingsObject().drawLogo());
    fresh.settingsObject().setTextFontSize(99);
    (*decoded)->applyDecodedKeys(fresh);
    expectSameSettingsString(fresh.stringValue(), written);
    EXPECT_TRUE(fresh.decodedCodeingKeys.empty()) << "the target's own keys stay";

    CRVSettings viaSetter;
    viaSetter.settingsObject().setImageRotation(12);
    viaSetter.setStringValue(written);
    expectSameSettingsString(viaSetter.stringValue(), written);
}

TEST_F(CRVSettingsStringTest, ValuesOfEachFormReadBackAsWritten)
{
    SettingsObject& look = settings.settingsObject();
    look.setImagePerspectivePoint({0.125, -3});
    look.setLogoPosition(3);
    // The value holds an equals sign, so a pair must be split at the first one only, and the
    // spaces must stay.
    look.setTextFontName(QStringLiteral("Fira Code = wide"));
    // Colour parts are scaled to 0 to 255 and cut, not rounded: 0.5 gives 127.5 and so 7F, and
    // 0.25 gives 63.75 and so 3F, which makes #FF7F003F.
    look.setImageShadowColor(RgbaColor{1, 0.5, 0, 0.25});
    look.setBackgroundGradientSettings(std::make_shared<GradientSettingsObject>(GradientSettings(
        GradientSettings::GradientType::conic, 270, {RgbaColor{0, 0, 1, 1}, RgbaColor{1, 1, 1, 1}}, {0, 0.75})));
    const QString written = settings.stringValue();
    EXPECT_EQ(settingsStringValue(written, "imagePerspectivePoint"), "{0.125, -3}");
    EXPECT_EQ(settingsStringValue(written, "logoPosition"), "3");
    EXPECT_EQ(settingsStringValue(written, "imageShadowColor"), "#FF7F003F");
    EXPECT_EQ(
        settingsStringValue(written, "backgroundGradientSettings"), "conic,270,[(#0000FFFF,0.0),(#FFFFFFFF,0.75)]");

    CRVSettings other;
    other.setStringValue(written);
    EXPECT_EQ(other.settingsObject().imagePerspectivePoint(), QPointF(0.125, -3));
    EXPECT_EQ(other.settingsObject().logoPosition(), 3);
    EXPECT_EQ(other.settingsObject().textFontName(), "Fira Code = wide");
    EXPECT_EQ(*other.settingsObject().backgroundGradientSettings(), *look.backgroundGradientSettings());
    // The strings can be compared exactly here because the locations 0 and 0.75 are held by single
    // precision without rounding.
    EXPECT_EQ(other.stringValue().toStdString(), written.toStdString());
}

TEST_F(CRVSettingsStringTest, ParticularKeysAreReadByTheirOwnRules)
{
    // Gives the gradient by value, so a test can change one part of the copy to build what it
    // expects.
    const auto gradient = [](const CRVSettings& s) {
        return s.settingsObject().backgroundGradientSettings()->settings;
    };
    // Each text is applied to one of two equal looks, and the check compares it with the other.
    // Surrounding quotes are taken off, even two pairs, while a quote inside the text stays. An
    // unknown background type, or one in the wrong case, reads as "color", an unknown gradient
    // type as axial, and a point that cannot be read as the origin.
    const struct {
        const char* text;
        std::function<void(const CRVSettings& before, const CRVSettings& after)> check;
    } cases[] = {
        {"imageSize=\"'1280x720'\"",
            [](auto&, auto& after) { EXPECT_EQ(after.settingsObject().imageSize(), "1280x720"); }},
        {"imageSize='a\"b'", [](auto&, auto& after) { EXPECT_EQ(after.settingsObject().imageSize(), "a\"b"); }},
        {"backgroundType=gradient",
            [](auto&, auto& after) { EXPECT_EQ(after.settingsObject().backgroundType(), "gradient"); }},
        {"backgroundType=dynamic",
            [](auto&, auto& after) { EXPECT_EQ(after.settingsObject().backgroundType(), "dynamic"); }},
        {"backgroundType=Gradient",
            [](auto&, auto& after) { EXPECT_EQ(after.settingsObject().backgroundType(), "color"); }},
        {"backgroundType=", [](auto&, auto& after) { EXPECT_EQ(after.settingsObject().backgroundType(), "color"); }},
        {"imagePerspectivePoint={2, 0.5}",
            [](auto&, auto& after) { EXPECT_EQ(after.settingsObject().imagePerspectivePoint(), QPointF(2, 0.5)); }},
        {"imagePerspectivePoint=nonsense",
            [](auto&, auto& after) { EXPECT_EQ(after.settingsObject().imagePerspectivePoint(), QPointF(0, 0)); }},
        {"drawLogo=false", [](auto&, auto& after) { EXPECT_FALSE(after.settingsObject().drawLogo()); }},
        {"textFontSize=+1e1", [](auto&, auto& after) { EXPECT_EQ(after.settingsObject().textFontSize(), 10); }},
        {"backgroundGradientSettingsAngle=45",
            [&](auto& before, auto& after) {
                // What is expected is the old gradient with one part changed, so a reader that
                // builds a new gradient from the angle alone would lose the type and colours and
                // fail.
                auto expected = gradient(before);
                expected.angle = 45;
                EXPECT_EQ(gradient(after), expected) << "only the angle changes";
            }},
        {"backgroundGradientSettingsType=radial",
            [&](auto& before, auto& after) {
                auto expected = gradient(before);
                expected.type = GradientSettings::GradientType::radial;
                EXPECT_EQ(gradient(after), expected);
            }},
        {"backgroundGradientSettingsType=spiral",
            [&](auto&, auto& after) { EXPECT_EQ(gradient(after).type, GradientSettings::GradientType::axial); }},
        {"backgroundGradientSettings=radial,90,[(#FF0000FF,0.0),(#0000FFFF,1.0)];backgroundGradientSettingsAngle=7",
            [&](auto&, auto& after) {
                // The string gives the whole gradient with 90 degrees and then the angle key with
                // 7. Both take effect: type, colours and locations come from the first, the angle
                // from the second.
                EXPECT_EQ(gradient(after),
                    GradientSettings(GradientSettings::GradientType::radial, 7,
                        {RgbaColor{1, 0, 0, 1}, RgbaColor{0, 0, 1, 1}}, {0, 1}));
            }},
        {"drawOverlay=true;overlayBackColor=#FF0000FF;overlayFirstInnerShapeCornerRadius=9;overlayShapes.0=x",
            [](auto& before, auto& after) {
                // Overlay keys do not make the string unreadable, but they change nothing: neither
                // the three overlay values nor the look's string as a whole.
                EXPECT_EQ(after.settingsObject().drawOverlay(), before.settingsObject().drawOverlay());
                EXPECT_EQ(after.settingsObject().overlayBackColor(), before.settingsObject().overlayBackColor());
                EXPECT_EQ(after.settingsObject().overlayFirstInnerShapeCornerRadius(),
                    before.settingsObject().overlayFirstInnerShapeCornerRadius());
                EXPECT_EQ(after.stringValue(), before.stringValue());
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CRVSettings before;
        CRVSettings after;
        // Both looks start with "image", so that a background type read as "color" shows as a
        // change and cannot be confused with a key that was skipped.
        before.settingsObject().setBackgroundType(QStringLiteral("image"));
        after.settingsObject().setBackgroundType(QStringLiteral("image"));
        after.setStringValue(QString::fromUtf8(c.text));
        c.check(before, after);
    }
}

TEST_F(CRVSettingsStringTest, ColoursReadAsHexOrCssNamesAndAnythingElseAsBlack)
{
    // A colour without alpha is opaque, and the alpha 80 is 128 of 255. Names are found whatever
    // their case. The last text fails because of its leading space, which is not trimmed, and so
    // gives black like the unknown name.
    const struct {
        const char* text;
        RgbaColor colour;
    } cases[] = {
        {"#ff0000", {1, 0, 0, 1}},
        {"#00FF0080", {0, 1, 0, 128 / 255.0}},
        {"SteelBlue", {70 / 255.0, 130 / 255.0, 180 / 255.0, 1}},
        {"no such colour", {0, 0, 0, 1}},
        {" #ff0000", {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto decoded = CRVSettings::fromString(QStringLiteral("windowColor=") + QString::fromUtf8(c.text));
        ASSERT_TRUE(decoded.has_value());
        // A colour that cannot be read still counts as a key that was given, so applying it would
        // set black instead of leaving the target's colour.
        EXPECT_EQ((*decoded)->decodedCodeingKeys, std::vector<Keys>{Keys::windowColor});
        // Comparing the written texts rather than the numbers leaves out differences too small for
        // two hex digits.
        EXPECT_EQ(CRVColor::colorText((*decoded)->settingsObject().windowColor()), CRVColor::colorText(c.colour));
    }
}

TEST_F(CRVSettingsStringTest, AStringThatCannotBeReadChangesNothingAndTellsNoOne)
{
    // Some texts put a readable drawLogo=false before the bad pair: the string is taken whole or
    // not at all, so that change must not get through. The picture texts fail for where they point
    // or for the key they use: a web or data address, a bare relative name, a base without a file,
    // or the plain logoImage key.
    const char* const texts[] = {
        "textFontSize=big",
        "drawLogo=false;textFontSize=12pt",
        "logoPosition=1.5",
        "backgroundGradientSettingsAngle=-45",
        "drawLogo=false;backgroundGradientSettings=radial,90,[]",
        "backgroundGradientSettings=",
        "logoImage=/tmp/picture.png",
        "backgroundImage.base.relative=file:///tmp/",
        "drawLogo=false;backgroundImage.relative=http://example.com/picture.png",
        "logoImage.relative=data:image/png;base64,iVBORw0KGgo=",
        "logoImage.relative=ftp://example.com/a.png",
        "logoImage.relative=picture.png",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        CRVSettings target;
        const QString before = target.stringValue();
        testing::CapturedLog log;
        target.setStringValue(QString::fromUtf8(text));
        EXPECT_EQ(target.stringValue(), before);
        // This setter leaves no error in the log; the tests of update below show where an
        // unreadable value is logged.
        EXPECT_TRUE(log.errors().empty());
    }
    CRVSettings target;
    const QString before = target.stringValue();
    // A null string is treated like an unreadable one and must not reset the look to its defaults.
    target.setStringValue(QString());
    EXPECT_EQ(target.stringValue(), before);
}

// Whatever keeps the "Settings" argument from being applied is the command's error, with its
// reason: a caller is never told OK when nothing happened.
TEST_F(CRVSettingsStringTest, TheSettingsArgumentIsAppliedLastAndEachFailureIsTheCommandsWithItsReason)
{
    // A gradient with two stops that can be read, for the cases that should succeed.
    const QString redBlue = QStringLiteral("radial,90,[(#FF0000FF,0.0),(#0000FFFF,1.0)]");
    const std::string builtIn = BuiltInGradientAttributes::names().front();
    // The name ends in .png but the content is plain text, so only decoding the file can show that
    // it is not a picture.
    const QString notes = pictures.filePath("notes.png");
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const QString fifo = pictures.filePath("fifo.png");
    // Opening a FIFO for reading normally waits until something opens it for writing, which
    // nothing does here. A reader that does not look at the kind of file first would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Two good pairs stand before the one under test. In each refused case neither may take
    // effect, which is how a half-applied string would be noticed.
    const QString prefix = QStringLiteral("textThemeName=dracula;drawLogo=false;");
    const auto logo = [&](const QString& file) { return prefix + "logoImage.relative=" + file; };
    // Values fail in two ways. 1e999 is beyond any double and 18446744073709551616 is 2 to the
    // power of 64, one more than 64 bits hold, so neither can be read. 1e308 is still a finite
    // double: it is read, then refused as too large, with another text and no log entry.
    const struct {
        QString settingsString;
        std::optional<Error> error;
        std::string text; // the error's text, or its beginning for a picture
        const char* logged; // an error entry that begins so, or none
    } cases[] = {
        {prefix + "backgroundGradientSettings=" + redBlue, std::nullopt, "", nullptr},
        {prefix + "backgroundGradientSettings=" + QString::fromStdString(builtIn), std::nullopt, "", nullptr},
        {prefix + "backgroundGradientSettings=radial,90,[]", Error::malformedGradientSettings,
         "Malformed gradient in settings string", nullptr},
        {prefix + "backgroundImage.relative=https://example.com/a.png", Error::malformedSettings,
         "A picture of the settings string is not named by a local file.", nullptr},
        {prefix + "textFontSize=large", Error::malformedSettings,
         "The value of \"textFontSize\" in the settings string cannot be read.",
         "handleUpdateScriptCommand(_:):79 error : "},
        // Numbers a look cannot be drawn or saved with.
        {prefix + "imageShadowSize=nan", Error::malformedSettings,
         "The value of \"imageShadowSize\" in the settings string cannot be read.",
         "handleUpdateScriptCommand(_:):79 error : "},
        {prefix + "textFontSize=1e999", Error::malformedSettings,
         "The value of \"textFontSize\" in the settings string cannot be read.",
         "handleUpdateScriptCommand(_:):79 error : "},
        {prefix + "imagePerspectivePoint={nan, 0}", Error::malformedSettings,
         "The value of \"imagePerspectivePoint\" in the settings string cannot be read.",
         "handleUpdateScriptCommand(_:):79 error : "},
        {prefix + "imagePerspectivePoint={0, -inf}", Error::malformedSettings,
         "The value of \"imagePerspectivePoint\" in the settings string cannot be read.",
         "handleUpdateScriptCommand(_:):79 error : "},
        // Angles whose turn in radians is no number: every export of the look would fail.
        {prefix + "imageRotation=1e308", Error::malformedSettings,
         "The value of \"imageRotation\" in the settings string is too large for a look to be drawn with.", nullptr},
        {prefix + "imagePerspectivePoint={1e307, 0}", Error::malformedSettings,
         "The value of \"imagePerspectivePoint\" in the settings string is too large for a look to be drawn with.",
         nullptr},
        {prefix + "imageRotation=-1e300;imagePerspectivePoint={0.5, -1}", std::nullopt, "", nullptr},
        {prefix + "logoPosition=18446744073709551616", Error::malformedSettings,
         "The value of \"logoPosition\" in the settings string cannot be read.",
         "handleUpdateScriptCommand(_:):79 error : "},
        {prefix + "backgroundGradientSettingsAngle=-45", Error::malformedSettings,
         "The value of \"backgroundGradientSettingsAngle\" in the settings string cannot be read.",
         "handleUpdateScriptCommand(_:):79 error : "},
        {prefix + "logoImage.base.relative=file:///tmp/", Error::malformedSettings,
         "The value of \"logoImage.relative\" in the settings string cannot be read.",
         "handleUpdateScriptCommand(_:):79 error : "},
        {logo(notes), Error::unableToProcess,
         "The picture \"" + notes.toStdString() + "\" cannot be used: The file is not a picture.", nullptr},
        {logo(fifo), Error::unableToProcess,
         "The picture \"" + fifo.toStdString() + "\" cannot be used: The picture file could not be read.", nullptr},
        {logo(pictures.path()), Error::unableToProcess,
         "The picture \"" + pictures.path().toStdString() + "\" cannot be used: The picture file could not be read.",
         nullptr},
        {logo(pictures.filePath("missing.png")), Error::unableToProcess, "The picture \"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settingsString.toStdString());
        CRVSettings target;
        // Set to true so that the prefix's drawLogo=false is seen when it is applied, and its
        // absence when it is not.
        target.settingsObject().setDrawLogo(true);
        const auto gradientBefore = target.settingsObject().backgroundGradientSettings()->settings;
        testing::CapturedLog log;
        // The theme is given twice, as an argument and in the settings string. The argument comes
        // first, without its quotes, so "github" stays when the string is refused and "dracula"
        // replaces it when the string is applied.
        const auto result = target.update(
            ScriptArguments{{"ThemeName", "'github'"}, {"LanguageName", "swift"}, {"Settings", c.settingsString}});
        // The answers must agree with the table in both directions: a success where an error is
        // due fails here, before its text is looked at.
        EXPECT_EQ(result.has_value(), !c.error);
        if (c.error && !result) {
            EXPECT_EQ(result.error().error, *c.error);
            EXPECT_TRUE(result.error().text().starts_with(c.text)) << result.error().text();
        }
        const bool applied = !c.error;
        EXPECT_EQ(target.settingsObject().textLanguageName(), "swift") << "earlier arguments stay";
        EXPECT_EQ(target.settingsObject().textThemeName(), applied ? "dracula" : "github");
        EXPECT_EQ(target.settingsObject().drawLogo(), !applied);
        if (!applied) {
            EXPECT_EQ(target.settingsObject().backgroundGradientSettings()->settings, gradientBefore);
            EXPECT_TRUE(target.settingsObject().logoImage().isNull());
        }
        // A value that cannot be read leaves one log entry. The other refusals, such as a
        // malformed gradient or an unusable picture, are told to the script but leave no error in
        // the log.
        if (c.logged) {
            ASSERT_EQ(log.errors().size(), 1u);
            EXPECT_TRUE(log.errors()[0].starts_with(c.logged)) << log.errors()[0];
        } else {
            EXPECT_TRUE(log.errors().empty());
        }
    }

    CRVSettings named;
    // In place of a written-out gradient the key also takes the name of a built-in one, and gives
    // exactly that one's values.
    ASSERT_TRUE(named.update(ScriptArguments{
        {"Settings", QStringLiteral("backgroundGradientSettings=") + QString::fromStdString(builtIn)}}));
    EXPECT_EQ(named.settingsObject().backgroundGradientSettings()->settings,
        GradientSettings(*BuiltInGradientAttributes::lookup(builtIn)));
}

TEST_F(CRVSettingsStringTest, AValueHoldingASemicolonIsLeftOutAndSetsNoOtherKey)
{
    // Written as they are, these font names would become a second pair:
    // textFontName=x;drawLogo=false reads as two keys. The format has no way to keep such a
    // semicolon, so the key is left out of the string.
    const char* const values[] = {
        "x;drawLogo=false", "x;backgroundGradientSettingsAngle=45", "x;logoImage.relative=http://example.com/a.png"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        CRVSettings source;
        // The opposite of what the first value tries to set, so the check on the target has
        // something to find.
        source.settingsObject().setDrawLogo(true);
        source.settingsObject().setTextFontName(QString::fromUtf8(value));
        testing::CapturedLog log;
        const QString written = source.stringValue();
        EXPECT_FALSE(written.contains(u"textFontName=")) << written.toStdString();
        // Leaving a value out loses part of the look, so the log names the key.
        EXPECT_TRUE(log.containsError("textFontName"));

        CRVSettings target;
        target.setStringValue(written);
        EXPECT_TRUE(target.settingsObject().drawLogo());
        EXPECT_EQ(target.settingsObject().backgroundGradientSettings()->settings.angle,
            source.settingsObject().backgroundGradientSettings()->settings.angle);
        EXPECT_TRUE(target.settingsObject().logoImage().isNull());
        // The target keeps the default font name, since the string does not mention the key at
        // all.
        EXPECT_EQ(target.settingsObject().textFontName(), CRVSettings().settingsObject().textFontName());
    }
}

// A look holds at most what a settings string within the limit says, room kept for both pictures'
// files: whatever its string value gives is taken again, by the same look or another (one with
// pictures too), and an update or string value that would make the look more is refused whole.
TEST_F(CRVSettingsStringTest, WhateverALooksStringValueGivesIsTakenAgain)
{
    // The limit counts the characters of the string a look would write, which need not be the
    // length of the string it was given.
    const qsizetype limit = scriptTextLimits::settingsString;
    const AppleScriptError tooLarge{Error::unableToProcess,
                                    "The look would not fit a settings string of 262,144 characters."};
    // A font name is written as it is given, so each further letter makes the look's string longer
    // by exactly one. That lets the test stop right at the limit.
    const auto font = [](qsizetype length) { return QStringLiteral("textFontName=") + QString(length, u'f'); };
    // Each stop is written as "(#000000FF,0.10000000149011612)": five times its text here.
    const auto stops = [](int count) {
        // "a" is no colour and reads as black, and .1 is written with all its digits, so the 6
        // characters of a stop become 31. With commas, 3000 stops take about 96,000 characters and
        // fit. 13500 stops are given in about 94,500 characters, well within the limit, but would
        // be written in about 432,000.
        QString text = QStringLiteral("backgroundGradientSettings=axial,0,[");
        for (int i = 0; i < count; ++i) text += i ? QStringLiteral(",(a,.1)") : QStringLiteral("(a,.1)");
        return text + u']';
    };
    ASSERT_TRUE(settings.update({{"Settings", font(0)}}));
    // With an empty font name set, the bound covers everything else a look may write, with room
    // for both pictures. What remains is the longest font name that still fits.
    const qsizetype room = limit - settings.stringValueBound();

    // One look with both pictures takes both strings in turn. Its picture files add text that the
    // given string did not have, which is the reason that room is kept.
    CRVSettings withPictures;
    withPictures.settingsObject().setLogoImage(square(Qt::red));
    withPictures.settingsObject().setBackgroundImage(square(Qt::blue));
    for (const QString& fits : {font(room), stops(3000)}) {
        CRVSettings look;
        ASSERT_TRUE(look.update({{"Settings", fits}}));
        // The bound is checked as well as the string: it may be larger than the string written
        // now, and it is what decides whether a change is accepted.
        EXPECT_LE(look.stringValueBound(), limit);
        const QString written = look.stringValue();
        EXPECT_LE(written.size(), limit);
        ASSERT_TRUE(look.setStringValue(written));
        EXPECT_EQ(look.stringValue(), written);
        CRVSettings other;
        ASSERT_TRUE(other.setStringValue(written));
        EXPECT_EQ(other.stringValue(), written);
        ASSERT_TRUE(withPictures.setStringValue(written)) << "the pictures' room is kept";
        EXPECT_LE(withPictures.stringValue().size(), limit);
    }

    // Past it, by a character, by stops written longer than given, or by another argument.
    ASSERT_TRUE(settings.update({{"Settings", font(room)}}));
    // Kept for the comparison at the end: from here on each change must be refused and leave this
    // string as it is.
    const QString atTheLimit = settings.stringValue();
    EXPECT_EQ(settings.update({{"Settings", font(room + 1)}}), std::unexpected(tooLarge));
    EXPECT_EQ(settings.update({{"Settings", stops(13500)}}), std::unexpected(tooLarge));
    // The settings string is short here; it is the theme name that takes the look past the limit.
    // What counts is the look after all arguments, so the theme is taken back as well, unlike an
    // earlier argument before an unreadable string, which stays.
    EXPECT_EQ(settings.update({{"ThemeName", QString(64, u't')}, {"Settings", "textFontSize=30"}}),
              std::unexpected(tooLarge));
    EXPECT_EQ(settings.setStringValue(font(room + 1)), std::unexpected(tooLarge));
    EXPECT_EQ(settings.setStringValue(stops(13500)), std::unexpected(tooLarge));
    EXPECT_EQ(settings.stringValue(), atTheLimit) << "nothing of a refused change stays";
}

TEST_F(CRVSettingsStringTest, PicturesAreWrittenAsOneFileEachInAFolderOfOurs)
{
    // The pictures differ in colour and size, so each needs a file of its own.
    settings.settingsObject().setLogoImage(square(Qt::red));
    settings.settingsObject().setBackgroundImage(square(Qt::blue, 7));
    const QString first = settings.stringValue();
    const QString second = settings.stringValue();
    // Reading the string twice must not fill the folder: the names stay the same, and there are
    // still two files.
    EXPECT_EQ(first, second) << "a second reading names the same files";
    ASSERT_EQ(ownFiles().size(), 2u);

    const QUrl logo(settingsStringValue(first, "logoImage.relative"));
    ASSERT_TRUE(logo.isLocalFile()) << first.toStdString();
    EXPECT_EQ(fs::path(logo.toLocalFile().toStdString()).parent_path(), ownFolder());
    EXPECT_TRUE(logo.fileName().endsWith(u".png"));
    EXPECT_FALSE(first.contains(u"logoImage=")) << "the URL stands under its sub-key only";

    CRVSettings copy;
    copy.setStringValue(first);
    EXPECT_EQ(copy.settingsObject().logoImage().size(), QSize(5, 5));
    // The pixels looked at are the middle ones: (2, 2) in the square of 5 and (3, 3) in the one of
    // 7.
    EXPECT_EQ(copy.settingsObject().logoImage().pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(copy.settingsObject().backgroundImage().pixelColor(3, 3), QColor(Qt::blue));
    expectSameSettingsString(copy.stringValue(), first); // the same pictures name the same files
    // The copy holds pictures read from the files, not the same objects, and still writes no third
    // file: the name follows from the picture's content and not from the look that holds it.
    EXPECT_EQ(ownFiles().size(), 2u);

    // Removes the folder of this process together with the pictures in it, so strings given out
    // before now name files that are gone.
    ScriptImageFiles::removeAtExit();
    EXPECT_FALSE(fs::exists(ownFolder()));
}

TEST_F(CRVSettingsStringTest, ALinkOrAnotherFileAtAPicturesNameIsReplacedNotWrittenThrough)
{
    settings.settingsObject().setLogoImage(square(Qt::red));
    const QString written = settings.stringValue();
    const fs::path file = QUrl(settingsStringValue(written, "logoImage.relative")).toLocalFile().toStdString();
    ASSERT_TRUE(fs::is_regular_file(file));
    const fs::path elsewhere = pictures.filePath("elsewhere").toStdString();
    {
        QFile other(QString::fromStdString(elsewhere.string()));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("keep");
    }

    // Two things that may be found at the picture's name: a link that leads to another file, and a
    // plain file that is shorter than the picture. Neither may be taken for the picture already
    // written.
    const std::function<void()> standIns[] = {
        [&] { fs::create_symlink(elsewhere, file); },
        [&] {
            QFile shorter(QString::fromStdString(file.string()));
            ASSERT_TRUE(shorter.open(QIODevice::WriteOnly));
            shorter.write("cut");
        },
    };
    for (const auto& standIn : standIns) {
        // The name must be free first, because a link cannot be made where a file stands.
        fs::remove(file);
        standIn();
        // The string is the same as before, so what has to change is the file behind it: the
        // picture is there again, as a regular file with the right pixels.
        EXPECT_EQ(settings.stringValue(), written);
        EXPECT_FALSE(fs::is_symlink(file));
        EXPECT_EQ(QImage(QString::fromStdString(file.string())).pixelColor(1, 1), QColor(Qt::red));
        // "keep" is 4 bytes, and the file still has that size: the picture replaced the link
        // instead of being written through it.
        EXPECT_EQ(fs::file_size(elsewhere), 4u);
    }
}

TEST_F(CRVSettingsStringTest, PicturesAreReadFromLocalFilesAndAnUnreadableOneKeepsTheTargets)
{
    const QString red = pictureFile("red.png", Qt::red);
    // A .png name with text inside, so the file can be opened and read but not decoded.
    const QString notAPicture = pictures.filePath("notes.png");
    QFile notes(notAPicture);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();

    // A picture may be given as a file URL, as an absolute path, or as a base and a name relative
    // to it. The base ends in a slash, since without one its last part would be replaced by
    // red.png instead of holding it.
    const struct {
        QString text;
        bool loads;
    } cases[] = {
        {QStringLiteral("logoImage.relative=") + QUrl::fromLocalFile(red).toString(), true},
        {QStringLiteral("logoImage.relative=") + red, true},
        {QStringLiteral("logoImage.base.relative=") + QUrl::fromLocalFile(pictures.path() + u'/').toString() +
                QStringLiteral(";logoImage.relative=red.png"),
            true},
        {QStringLiteral("logoImage.relative=") + QUrl::fromLocalFile(pictures.filePath("missing.png")).toString(),
            false},
        {QStringLiteral("logoImage.relative=") + QUrl::fromLocalFile(notAPicture).toString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto decoded = CRVSettings::fromString(c.text);
        ASSERT_TRUE(decoded.has_value());
        // A picture that does not load does not make the string unreadable. The key is recorded as
        // given, and unusablePicture carries the reason for whoever applies the string.
        EXPECT_EQ((*decoded)->decodedCodeingKeys, std::vector<Keys>{Keys::logoImage}) << "recorded either way";
        EXPECT_EQ((*decoded)->unusablePicture.has_value(), !c.loads) << "with the reason when none loads";

        CRVSettings target;
        // The target's own picture is green, so the check below tells three outcomes apart:
        // replaced by red, kept, or cleared. Pixel (1, 1) lies inside both the square of 3 and the
        // one of 5.
        target.settingsObject().setLogoImage(square(Qt::green, 3));
        (*decoded)->applyDecodedKeys(target);
        EXPECT_EQ(target.settingsObject().logoImage().pixelColor(1, 1), c.loads ? QColor(Qt::red) : QColor(Qt::green));
    }
}

TEST_F(CRVSettingsStringTest, APictureFileThatCannotBeWrittenIsLoggedAndLeftOut)
{
    // A file where the application's runtime folder goes.
    QFile blocker(runtime.filePath("com.wrenfold.Corvane"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The picture itself is in order; only the place for its file is blocked.
    settings.settingsObject().setLogoImage(square(Qt::red));

    testing::CapturedLog log;
    const QString written = settings.stringValue();
    // The string holds the same keys as a look without pictures, so one file that cannot be
    // written costs that key and not the rest.
    EXPECT_EQ(settingsStringKeys(written), writtenSettingsKeyTexts());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.errors()[0].starts_with("saveImageToTempFile():467 error : ")) << log.errors()[0];
}

TEST_F(CRVSettingsStringTest, LaunchRemovesThePicturesOfInstancesThatNoLongerRun)
{
    // Asking for the string is what writes the picture, so after the next line this process has a
    // folder of its own beside the stale one.
    settings.settingsObject().setLogoImage(square(Qt::red));
    (void)settings.stringValue();
    // No process on Linux has an id this high, so the folder cannot belong to an instance that is
    // running.
    const fs::path stale = ScriptImageFiles::folder() / "999999999";
    fs::create_directories(stale);
    {
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement. With a file inside, the folder must be removed with its content.
        QFile(QString::fromStdString((stale / "old.png").string())).open(QIODevice::WriteOnly);
    }

    ScriptImageFiles::removeAtLaunch();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(ownFolder())) << "at launch, a folder by this id was left by an earlier process";

    EXPECT_FALSE(settings.stringValue().isEmpty());
    // The look still holds its picture in memory, so the next string writes the file anew, even
    // though its folder was removed after the first writing.
    EXPECT_EQ(ownFiles().size(), 1u) << "written again when asked for again";
}

} // namespace
} // namespace corvane
