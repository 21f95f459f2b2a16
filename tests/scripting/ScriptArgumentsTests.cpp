/*
 * Checks the step between the loosely typed arguments of a script call and the requests the
 * program works with, and also the names used for scripted objects and errors. Arguments arrive as
 * a map of names to variants; each builder picks out the names it knows and treats a value of the
 * wrong type as absent. An export alone can be refused as a whole, because it cannot do without a
 * usable file. Object paths and standard failures are tested as plain conversions without a bus.
 */
#include "Corvane/scripting/ScriptArguments.h"
#include "Corvane/scripting/ScriptingBusNames.h"

#include <QDBusObjectPath>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace corvane::scriptArgumentsTests {
namespace {

// A plain path is cleaned, so /tmp/a/../shot.jpg becomes /tmp/shot.jpg, while a URL has its
// escapes decoded, so my%20shot.png becomes my shot.png. The URL scheme may be in any case, and
// the host must be empty or localhost. Relative paths, a tilde and a trailing slash are refused,
// since none of them names one definite file.
TEST(ScriptArguments, ExportTakesAnAbsolutePathOrALocalFileUrl)
{
    struct Case {
        QVariant file;
        std::optional<QString> path;
    };
    const std::vector<Case> cases{
        {QString("/tmp/shot.png"), "/tmp/shot.png"},
        {QString("/tmp/a/../shot.jpg"), "/tmp/shot.jpg"},
        {QString("file:///tmp/my%20shot.png"), "/tmp/my shot.png"},
        {QString("file://localhost/tmp/shot.png"), "/tmp/shot.png"},
        {QString("FILE:///tmp/shot.png"), "/tmp/shot.png"},
        {QString("file://elsewhere/tmp/shot.png"), std::nullopt},
        {QString("http://example.com/shot.png"), std::nullopt},
        {QString("shot.png"), std::nullopt},
        {QString("~/shot.png"), std::nullopt},
        {QString("/tmp/folder/"), std::nullopt},
        {QString(""), std::nullopt},
        {QString("file:"), std::nullopt},
        {42, std::nullopt},
        {std::nan(""), std::nullopt},
        {QVariant::fromValue(QDBusObjectPath("/tmp/shot")), std::nullopt},
    };
    for (const Case& c : cases) {
        // The file type is the same valid text in each row, so a refusal can come from the file
        // alone.
        const auto request = exportRequestFrom({{"File", c.file}, {"FileType", "jpeg"}});
        EXPECT_EQ(request.has_value(), c.path.has_value()) << c.file.toString().toStdString();
        // Both sides are dereferenced below, so both must be present; a mismatch has been reported
        // just above.
        if (request && c.path) {
            EXPECT_EQ(request->filePath, *c.path);
        }
    }
    EXPECT_FALSE(exportRequestFrom({{"FileType", "png"}}));
}

TEST(ScriptArguments, ExportFileTypeIsPassedAsSpeltOrEmptyWhenNotText)
{
    // The spelling is passed through, upper case included. A type that is missing or not text
    // gives an empty string and does not refuse the export.
    EXPECT_EQ(exportRequestFrom({{"File", "/tmp/a"}, {"FileType", "JPEG"}})->fileType, "JPEG");
    EXPECT_EQ(exportRequestFrom({{"File", "/tmp/a"}, {"FileType", 3}})->fileType, "");
    EXPECT_EQ(exportRequestFrom({{"File", "/tmp/a"}})->fileType, "");
}

// Arguments that must be text but are not count as absent; "Text" counts whatever it is, but only
// text reaches the model as it is.
TEST(ScriptArguments, SnapKeepsTextArgumentsAndPassesOverTheOthers)
{
    const auto request = snapRequestFrom({{"ScreenName", 1},
                                          {"WindowId", "0x2a"},
                                          {"WindowName", std::numeric_limits<double>::infinity()},
                                          {"ProcessName", "editor"},
                                          {"Text", std::numeric_limits<qint64>::max()},
                                          {"Unknown", "ignored"}});
    EXPECT_FALSE(request.screenName);
    EXPECT_EQ(request.windowId, "0x2a");
    EXPECT_FALSE(request.windowName);
    EXPECT_EQ(request.processName, "editor");
    ASSERT_TRUE(request.text);
    // Text was given but is a number, so it arrives as a present optional holding an invalid
    // variant. That keeps it apart from an absent Text, which the last check of this test expects.
    EXPECT_FALSE(request.text->isValid());

    const auto text = snapRequestFrom({{"Text", "int main() {}"}});
    ASSERT_TRUE(text.text);
    EXPECT_EQ(text.text->toString(), "int main() {}");
    EXPECT_FALSE(snapRequestFrom({}).text);
}

TEST(ScriptArguments, UpdateKeepsOnlyTextArguments)
{
    // Names match by exact case, so themename neither sets nor disturbs the theme. An invalid
    // variant counts as absent, just like the number 7.
    const auto request = settingsUpdateRequestFrom({{"ThemeName", "dracula"},
                                                    {"LanguageName", 7},
                                                    {"GradientName", "Sunset"},
                                                    {"BackgroundImageURL", QVariant()},
                                                    {"Settings", "drawLogo=false"},
                                                    {"themename", "lower case is another key"}});
    EXPECT_EQ(request.themeName, "dracula");
    EXPECT_FALSE(request.languageName);
    EXPECT_EQ(request.gradientName, "Sunset");
    EXPECT_FALSE(request.backgroundImageUrl);
    EXPECT_EQ(request.settings, "drawLogo=false");
}

TEST(ScriptingBusNames, ObjectPathsCarryTheIdsHexDigits)
{
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-90a1b2c3d4e5"));
    const QString path = scriptObjectPath(ScriptObjectKind::settings, id);
    // D-Bus object paths allow letters, digits and underscores between slashes, so the dashes of
    // the id have to go.
    EXPECT_EQ(path, "/com/wrenfold/Corvane/Settings/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4e5");
    const auto back = scriptObjectAt(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, ScriptObjectKind::settings);
    EXPECT_EQ(back->id, id);
    // Digits are read in either case, although paths are written in lower case.
    EXPECT_EQ(scriptObjectAt("/com/wrenfold/Corvane/Snapshot/6F1C2D3E4A5B4C6D8E7F90A1B2C3D4E5")->id, id);
    EXPECT_EQ(scriptObjectIdText(id), "6F1C2D3E-4A5B-4C6D-8E7F-90A1B2C3D4E5");
    // An element of a D-Bus error name may not begin with a digit, hence the E before the number.
    EXPECT_EQ(scriptErrorName(4), "com.wrenfold.Corvane.ScriptError.E4");

    // The id must be exactly 32 hexadecimal digits in a single step below a known kind: 31 or 33
    // digits, a letter g, dashes, a further step and the unknown kind Other all fail.
    for (const QString bad : {"/com/wrenfold/Corvane/Snapshot", "/com/wrenfold/Corvane/Snapshot/",
                              "/com/wrenfold/Corvane/Snapshot/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4e",
                              "/com/wrenfold/Corvane/Snapshot/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4e5f",
                              "/com/wrenfold/Corvane/Snapshot/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4eg",
                              "/com/wrenfold/Corvane/Snapshot/6f1c2d3e-4a5b-4c6d-8e7f-90a1b2c3d4e5",
                              "/com/wrenfold/Corvane/Snapshot/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4e5/x",
                              "/com/wrenfold/Corvane/Other/6f1c2d3e4a5b4c6d8e7f90a1b2c3d4e5",
                              "/com/wrenfold/Corvane/Snapshot/00000000000000000000000000000000"})
        EXPECT_FALSE(scriptObjectAt(bad)) << bad.toStdString();
}

TEST(ScriptFailure, StandardRowsHaveTheirTexts)
{
    EXPECT_EQ(ScriptFailure::standard(1), (ScriptFailure{1, "Invalid command"}));
    EXPECT_EQ(ScriptFailure::standard(3), (ScriptFailure{3, "Malformed gradient in settings string"}));
    EXPECT_EQ(ScriptFailure::standard(7), (ScriptFailure{7, "Operation not implemented"}));
    // Numbers on either side of the table, 0 and 8, fall back to the first row as a whole, so the
    // failure then carries the number 1 and not the one asked for.
    EXPECT_EQ(ScriptFailure::standard(0), ScriptFailure::standard(1));
    EXPECT_EQ(ScriptFailure::standard(8), ScriptFailure::standard(1));
}

} // namespace
} // namespace corvane::scriptArgumentsTests
