// How the look of a snapshot is put together: attributes, themes, languages and preset files.
#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "CorvaneCore/snapshot/SnapshotFactory.h"
#include "tests/corv/CorvTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace corvane::testing {
namespace {

const QString lookCode = QStringLiteral("def area(radius):\n    return 3.14159 * radius ** 2\n");

// The colour that a built-in theme gives the window frame.
QColor themeBackground(const std::string& name)
{
    const auto json = BuiltInThemes::jsonText(name);
    EXPECT_TRUE(json.has_value()) << name;
    return QColor(QJsonDocument::fromJson(QByteArray::fromStdString(json.value_or("{}"))).object()["backgroundColor"].toString());
}

class CorvLook : public CorvTest {
protected:
    void SetUp() override
    {
        CorvTest::SetUp();
        codeFile = write("area.py", lookCode.toUtf8());
    }

    QImage look(const QStringList& options) const { return snapshot(QStringList{codeFile} + options); }

    // A point of the window frame below the code: the default look puts about 96 units of
    // padding around the frame and 36 of room below the text.
    static QRgb framePixel(const QImage& image) { return image.pixel(image.width() / 2, image.height() - 96 - 12); }
    // A point of the background right of the frame, halfway down (blue in the default gradient).
    static QRgb backgroundPixel(const QImage& image) { return image.pixel(image.width() - 40, image.height() / 2); }

    QString codeFile;
};

TEST_F(CorvLook, ASizeRequestGivesExactlyThatSize)
{
    const QImage plain = look({});
    ASSERT_FALSE(plain.isNull());
    const QString fileRequest = write("size.json", R"({"imageSize":"w=640,h=480"})");
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    server.serve("/size.json", 200, R"({"imageSize":"w=500,h=250"})");
    const QString webRequest = QString::fromStdString(server.url("/size.json"));
    const struct {
        QStringList attributes;
        QSize expected;
    } cases[] = {
        {{R"({"imageSize":"w=800,h=600"})"}, {800, 600}},
        {{fileRequest}, {640, 480}},
        {{webRequest}, {500, 250}},
        {{"default", R"({"imageSize":"w=300,h=200"})"}, {300, 200}},
        // Later entries win, key by key.
        {{R"({"imageSize":"w=300,h=200"})", R"({"imageSize":"w=400,h=300"})"}, {400, 300}},
        {{R"({"imageSize":"w=300,h=200"})", R"({"drawLogo":false})"}, {300, 200}},
        // A width alone keeps the natural height; a ratio gives the missing side.
        {{"default", R"({"imageSize":"w=1200"})"}, {1200, plain.height()}},
        {{R"({"imageSize":"w=600,r=2"})"}, {600, 300}},
    };
    for (const auto& c : cases) {
        QStringList options;
        for (const auto& entry : c.attributes) options << "--attributes" << entry;
        SCOPED_TRACE(options.join(' ').toStdString());
        EXPECT_EQ(look(options).size(), c.expected);
    }
}

// One member of the wrong type spoils the whole merge: the snapshot has the default look, and
// the size requests of the other entries are lost with it. The user is told which member it was.
TEST_F(CorvLook, AWrongTypedMemberFallsBackToTheDefaultLook)
{
    const QImage plain = look({});
    const struct {
        QStringList options;
        QString message;
    } cases[] = {
        {{"--attributes", R"({"imageSize":"w=300,h=200"})", "--attributes", R"({"drawBackground":"yes"})"},
         R"(Ignoring --attributes: "drawBackground" expected a boolean but found a string; using the default look.)"},
        {{"--attributes", R"({"imageSize":"w=300,h=200","backgroundAttributes":{"alpha":"opaque"}})"},
         R"(Ignoring --attributes: "backgroundAttributes.alpha" expected a number but found a string; using the default look.)"},
        {{"--attributes", R"({"imageSize":"w=300,h=200"})", "--attributes", R"({"textAttributes":{"fontSize":"big"}})"},
         R"(Ignoring --attributes: "textAttributes.fontSize" expected a number but found a string; using the default look.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        EXPECT_TRUE(similarImages(snapshotSaying(QStringList{codeFile} + c.options, {c.message}), plain, 0, 0));
    }
}

// An entry that gives no JSON object is left out with a line that names it and says why; the
// snapshot is the one of the other entries.
TEST_F(CorvLook, AnUnusableEntryIsNamedAndLeftOut)
{
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    const QString missingUrl = QString::fromStdString(server.url("/missing.json"));
    write("notes.json", "just some words\n");
    ASSERT_TRUE(QDir(work()).mkdir("folder"));
    const QString longArray = "[" + QString("1,").repeated(40) + "1]";
    const QStringList base{"--attributes", "default", "--attributes", R"({"imageSize":"w=300,h=200"})"};
    const QString notJson = "syntax error while parsing value - invalid literal";
    const QString objectKey = "syntax error while parsing object key - invalid literal";
    const struct {
        QStringList options;
        QString message;
    } cases[] = {
        {{"--attributes", "[1,2]"}, R"(Ignoring --attributes entry "[1,2]": not a JSON object.)"},
        {{"--attributes", "{defualt"},
         R"(Ignoring --attributes entry "{defualt": parse error at line 1, column 2: )" + objectKey + "; last read: '{d'; expected string literal."},
        {{"--attributes", "notes.json"},
         R"(Ignoring --attributes entry "notes.json": parse error at line 1, column 1: )" + notJson + "; last read: 'j'."},
        {{"--attributes", "folder"}, R"(Ignoring --attributes entry "folder": the file could not be read.)"},
        {{"--attributes", missingUrl}, "Ignoring --attributes entry \"" + missingUrl + "\": the server answered with an error."},
        // Long entries are cut short, and a line break stays out of the line.
        {{"--attributes", longArray}, "Ignoring --attributes entry \"" + longArray.left(57) + "...\": not a JSON object."},
        {{"--attributes", "[1,\n2]"}, R"(Ignoring --attributes entry "[1, 2]": not a JSON object.)"},
        // The language is detected, as without a language.
        {{"--language", "klingon"}, R"(Ignoring --language "klingon": unknown language; the language is detected.)"},
    };
    const QImage expected = look(base);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        EXPECT_TRUE(similarImages(snapshotSaying(QStringList{codeFile} + base + c.options, {c.message}), expected, 0, 0));
    }
    const QImage byTheme = snapshotSaying({codeFile, "--theme", "railscasts", "--theme", "[]"},
                                          {R"(Ignoring --theme entry "[]": not a JSON object.)"});
    EXPECT_TRUE(similarImages(byTheme, look({"--theme", "railscasts"}), 0, 0));
}

// An entry that is no built-in name, no file and no JSON was meant as a name: it is named with how
// to list the names there are. When no entry at all could be used the tool says what it uses
// instead, and goes on.
TEST_F(CorvLook, AnUnknownNameIsNamedWithHowToListTheNames)
{
    const QString unknownPreset = R"(Ignoring --attributes entry "%1": no built-in preset and no file has that name )"
                                  R"(("corv list attributes" lists the presets).)";
    const QString unknownTheme = R"(Ignoring --theme entry "%1": no built-in theme and no file has that name )"
                                 R"(("corv list theme" lists the themes).)";
    const QString noPreset = "No --attributes entry could be used; every attribute keeps its own default.";
    const QString noTheme = "No --theme entry could be used; using the default theme.";
    const QImage memberDefaults = look({"--attributes", "{}"});
    const struct {
        QStringList options;
        QStringList lines;
        QStringList sameAs; // the options of a run without the unknown names
    } cases[] = {
        {{"--attributes", "no-such-preset"}, {unknownPreset.arg("no-such-preset"), noPreset}, {"--attributes", "{}"}},
        {{"--attributes", "./missing.json"}, {unknownPreset.arg("./missing.json"), noPreset}, {"--attributes", "{}"}},
        {{"--attributes", "Default", "--attributes", "no-such-preset"},
         {unknownPreset.arg("Default"), unknownPreset.arg("no-such-preset"), noPreset},
         {"--attributes", "{}"}},
        // With another entry used, only the unknown one is told of.
        {{"--attributes", "default", "--attributes", "defualt"}, {unknownPreset.arg("defualt")}, {}},
        {{"--theme", "no-such-theme"}, {unknownTheme.arg("no-such-theme"), noTheme}, {}},
        {{"--theme", "nord-ish", "--theme", "Dracula"}, {unknownTheme.arg("nord-ish"), unknownTheme.arg("Dracula"), noTheme}, {}},
        {{"--theme", "railscasts", "--theme", "nord-ish"}, {unknownTheme.arg("nord-ish")}, {"--theme", "railscasts"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        EXPECT_TRUE(similarImages(snapshotSaying(QStringList{codeFile} + c.options, c.lines), look(c.sameAs), 0, 0));
    }
    EXPECT_FALSE(similarImages(memberDefaults, look({}), 0, 0)) << "the preset \"default\" is no set of member defaults";
}

// However deep an entry nests, the tool refuses it with a line and goes on; it never overflows
// its stack in the parser, the merge or a copy of the tree.
TEST_F(CorvLook, ADeeplyNestedEntryIsRefused)
{
    const auto nested = [](int depth) { return QString(R"({"a":)").repeated(depth) + "1" + QString("}").repeated(depth); };
    write("deep.json", nested(100000).toUtf8());
    LoopbackHttpServer server;
    ASSERT_NE(server.port(), 0);
    server.serve("/deep.json", 200, nested(100000).toStdString());
    const QString deepUrl = QString::fromStdString(server.url("/deep.json"));
    const QString refused = "nested deeper than 512 levels.";
    const QString opening = QString(R"({"a":)").repeated(12).left(57) + "...";
    const QStringList base{"--attributes", "default"};
    const struct {
        QStringList options;
        QStringList lines;
    } cases[] = {
        {{"--attributes", "deep.json"}, {R"(Ignoring --attributes entry "deep.json": )" + refused}},
        {{"--attributes", deepUrl}, {"Ignoring --attributes entry \"" + deepUrl + "\": " + refused}},
        {{"--theme", "deep.json"},
         {R"(Ignoring --theme entry "deep.json": )" + refused, "No --theme entry could be used; using the default theme."}},
        // Inline entries as deep as a command line holds: unclosed, and closed.
        {{"--attributes", QString("[").repeated(100000)},
         {"Ignoring --attributes entry \"" + QString("[").repeated(57) + "...\": " + refused}},
        {{"--attributes", nested(20000)}, {"Ignoring --attributes entry \"" + opening + "\": " + refused}},
        {{"--attributes", nested(513)}, {"Ignoring --attributes entry \"" + opening + "\": " + refused}},
    };
    const QImage expected = look(base);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').left(80).toStdString());
        EXPECT_TRUE(similarImages(snapshotSaying(QStringList{codeFile} + base + c.options, c.lines), expected, 0, 0));
    }
    // Brackets within strings do not count, and the limit itself is allowed.
    const QString quotedBrackets = R"({"a":")" + QString("[").repeated(1000) + R"("})";
    EXPECT_TRUE(similarImages(look(base + QStringList{"--attributes", nested(512), "--attributes", quotedBrackets}), expected, 0, 0));
}

// Entries are merged onto nothing but each other, so each case starts from the "default" preset.
TEST_F(CorvLook, AttributesChangeWhatIsDrawn)
{
    const QImage plain = look({});
    ASSERT_FALSE(plain.isNull());
    ASSERT_FALSE(nearColour(backgroundPixel(plain), Qt::red, 40));

    // Objects merge member by member: the second entry keeps the first one's fill.
    const QImage red = look({"--attributes", "default",
                             "--attributes", R"({"backgroundAttributes":{"type":"color","color":"#FF0000"}})",
                             "--attributes", R"({"backgroundAttributes":{"alpha":1}})"});
    EXPECT_EQ(red.size(), plain.size());
    EXPECT_TRUE(nearColour(backgroundPixel(red), Qt::red));

    // The canvas colour shows in the rounded corners of the background.
    EXPECT_FALSE(nearColour(plain.pixel(1, 1), Qt::blue, 40));
    const QImage blueCanvas = look({"--attributes", "default", "--attributes", R"({"backgroundColor":"#0000FF"})"});
    EXPECT_TRUE(nearColour(blueCanvas.pixel(1, 1), Qt::blue));

    // Less padding around the frame makes a smaller picture by the difference on each side.
    const QImage tight = look({"--attributes", "default",
                               "--attributes", R"({"imageAttributes":{"padding":{"top":16,"leading":16,"bottom":16,"trailing":16}}})"});
    const double shrink = 2 * (96.06887237935126 - 16);
    EXPECT_NEAR(tight.width(), plain.width() - shrink, 2);
    EXPECT_NEAR(tight.height(), plain.height() - shrink, 2);
}

TEST_F(CorvLook, ThemesColourTheWindowFrame)
{
    QJsonObject edited = QJsonDocument::fromJson(QByteArray::fromStdString(*BuiltInThemes::jsonText("railscasts"))).object();
    edited["backgroundColor"] = "#00FF00";
    const QString themeFile = write("green.json", QJsonDocument(edited).toJson());
    const struct {
        QString theme;
        QColor frame;
    } cases[] = {
        {"kimbie.light", themeBackground("kimbie.light")},
        {"railscasts", themeBackground("railscasts")},
        {themeFile, QColor("#00FF00")},
        {R"({"defaultAttributes":{"color":"#222222","textAttributes":[]},"backgroundColor":"#FF00FF"})", QColor("#FF00FF")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme.toStdString());
        EXPECT_TRUE(nearColour(framePixel(look({"--theme", c.theme})), c.frame));
    }
    // With no theme named the default theme is used.
    EXPECT_TRUE(nearColour(framePixel(look({})), themeBackground(BuiltInThemes::names().front())));
}

TEST_F(CorvLook, TheLanguageChoosesTheHighlighting)
{
    const QImage plain = look({"--language", "plaintext"});
    EXPECT_TRUE(similarImages(look({"--language", "plaintext"}), plain, 0, 0));
    const QImage python = look({"--language", "python"});
    EXPECT_EQ(python.size(), plain.size());
    EXPECT_FALSE(similarImages(python, plain, 8, 0));
}

class CorvPresetFile : public CorvLook {
protected:
    // A record that is recognisable at a glance: its own size, a red canvas behind the rounded
    // background, a dark theme and plain text (the tool replaces both).
    SnapshotSettings settings() const
    {
        auto record = SnapshotSettings::makeBuiltInDefault();
        record.snapshotAttributes->imageSize = "w=640,h=400";
        record.snapshotAttributes->backgroundColor = Color::hex("#FF0000");
        record.snapshotAttributes->textAttributes.language = "plaintext";
        record.themeAttributes = BuiltInThemes::lookup("railscasts");
        return record;
    }

    QString writeSettings() const
    {
        const QString file = path("look.plist");
        const auto written = settings().write(file.toStdString());
        EXPECT_TRUE(written.has_value());
        return file;
    }

    // What the tool should draw: the record's look with the default theme and no language.
    QImage expected() const
    {
        auto attributes = settings().effectiveSnapshotAttributes();
        attributes.themeAttributes = BuiltInThemes::defaultValue();
        attributes.textAttributes.language = "";
        const auto image = SnapshotFactory(attributes).snapshot(lookCode);
        EXPECT_TRUE(image.has_value());
        return image.value_or(QImage());
    }
};

TEST_F(CorvPresetFile, APresetFileGivesTheLookOfItsRecord)
{
    const QString file = writeSettings();
    const QImage image = look({"--settings", file});
    ASSERT_EQ(image.size(), QSize(640, 400));
    EXPECT_TRUE(similarImages(look({"--settings", "look.plist"}), image, 0, 0));
    EXPECT_TRUE(nearColour(image.pixel(1, 1), Qt::red));
    EXPECT_TRUE(similarImages(image, expected(), 8, 0.0005));
    // The comparison sees the language: the record's own one, named on the command line, shows.
    EXPECT_FALSE(similarImages(look({"--settings", file, "--language", "plaintext"}), expected(), 8, 0.0005));
}

TEST_F(CorvPresetFile, APresetFileOverridesAttributes)
{
    const QString file = writeSettings();
    const QImage withAttributes = look({"--settings", file, "--attributes", R"({"imageSize":"w=300,h=300"})",
                                        "--attributes", R"({"backgroundColor":"#0000FF"})"});
    EXPECT_TRUE(similarImages(withAttributes, look({"--settings", file}), 0, 0));
}

} // namespace
} // namespace corvane::testing
