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

const QString code = QStringLiteral("def area(radius):\n    return 3.14159 * radius ** 2\n");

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
        codeFile = write("area.py", code.toUtf8());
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
// the size requests of the other entries are lost with it.
TEST_F(CorvLook, AWrongTypedMemberFallsBackToTheDefaultLook)
{
    const QImage plain = look({});
    const QStringList cases[] = {
        {"--attributes", R"({"imageSize":"w=300,h=200"})", "--attributes", R"({"drawBackground":"yes"})"},
        {"--attributes", R"({"imageSize":"w=300,h=200","backgroundAttributes":{"alpha":"opaque"}})"},
        {"--attributes", R"({"imageSize":"w=300,h=200"})", "--attributes", R"({"textAttributes":{"fontSize":"big"}})"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options.join(' ').toStdString());
        EXPECT_TRUE(similarImages(look(options), plain, 0, 0));
    }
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
        const auto image = SnapshotFactory(attributes).snapshot(code);
        EXPECT_TRUE(image.has_value());
        return image.value_or(QImage());
    }
};

TEST_F(CorvPresetFile, APresetFileGivesTheLookOfItsRecord)
{
    const QString file = writeSettings();
    const QImage image = look({"--settings", file});
    ASSERT_EQ(image.size(), QSize(640, 400));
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
