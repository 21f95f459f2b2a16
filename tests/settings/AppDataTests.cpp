/*
 * Checks how AppData finds monospaced fonts, sorts names and builds the list and menu models for
 * the settings. Most font tests point it at a temporary fontconfig set made from real DejaVu
 * files; one reads the machine's own fonts. The model tests pass font names in directly and
 * install a fake shared highlighter before building AppData, so their lists depend on neither the
 * machine nor a real highlighter.
 */
#include "Corvane/settings/AppData.h"
#include "Corvane/settings/SyntaxHighlighting.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "tests/support/CapturedLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace corvane {
namespace {

// The fixture copies real font files from this folder, so the tests need the DejaVu fonts
// installed at exactly this path.
const QString systemFonts = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

// A fontconfig set of its own: a configuration that lists one folder, into which the test copies
// some of the system's DejaVu faces, and a cache folder beside it.
class FontFixture {
public:
    // GoogleTest's ASSERT macros cannot be used in a constructor, so a missing font is reported by
    // EXPECT and construction goes on with the files that remain.
    explicit FontFixture(const QStringList& files)
    {
        EXPECT_TRUE(folder_.isValid());
        // QFile::copy() does not create folders, so this one must exist before the loop.
        QDir(folder_.path()).mkdir("fonts");
        for (const QString& file : files) {
            EXPECT_TRUE(QFile::copy(systemFonts + file, folder_.filePath("fonts/" + file))) << file.toStdString();
        }
        // The file is local to the constructor, so its destructor has written and closed it before
        // a test passes the path on.
        QFile configuration(configFile());
        EXPECT_TRUE(configuration.open(QIODevice::WriteOnly));
        // Both paths go in through one arg() call, which substitutes in a single pass: a "%2"
        // inside the first path would stay as it is.
        configuration.write(QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>%1</dir>
  <cachedir>%2</cachedir>
</fontconfig>
)")
                                .arg(folder_.filePath("fonts"), folder_.filePath("cache"))
                                .toUtf8());
    }
    QString configFile() const { return folder_.filePath("fonts.conf"); }

private:
    // Deletes the folder with everything in it when the fixture goes, so a path from configFile()
    // is good only while the fixture lives.
    QTemporaryDir folder_;
};

TEST(AppDataFontTests, MonospacedFamilyIsListedOnceUnderItsRegularFace)
{
    // The three Mono faces share one entry, and the proportional DejaVuSans adds none.
    const FontFixture fonts({"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSans.ttf"});
    EXPECT_EQ(AppData::fontNames(fonts.configFile()), QStringList{"DejaVuSansMono"});
}

TEST(AppDataFontTests, FamilyWithoutARegularFaceKeepsItsNearestFace)
{
    // Upright bold is nearer to the regular face than a slanted one of regular weight.
    const FontFixture fonts({"DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-BoldOblique.ttf"});
    EXPECT_EQ(AppData::fontNames(fonts.configFile()), QStringList{"DejaVuSansMono-Bold"});
}

TEST(AppDataFontTests, ProportionalFontsAloneGiveNoNames)
{
    const FontFixture fonts({"DejaVuSans.ttf", "DejaVuSerif.ttf"});
    EXPECT_TRUE(AppData::fontNames(fonts.configFile()).isEmpty());
}

TEST(AppDataFontTests, UnreadableConfigurationIsLoggedAndGivesNoNames)
{
    // A pipe would block the parser for good: only a regular file is opened.
    QTemporaryDir folder;
    const QString pipe = folder.filePath("fonts.conf");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    for (const QString& file : {QStringLiteral("/nonexistent/fonts.conf"), pipe}) {
        // The capture must be in place before the call. A new one for each file means that the
        // second check cannot be met by a message about the first, and the logged error has to
        // name the file.
        testing::CapturedLog log;
        EXPECT_TRUE(AppData::fontNames(file).isEmpty());
        EXPECT_TRUE(log.containsError(file.toStdString()));
    }
}

TEST(AppDataFontTests, MachineListIsKeptAfterTheFirstCall)
{
    const QStringList names = AppData::fontNames();
    EXPECT_EQ(AppData::fontNames(), names);
    EXPECT_TRUE(names.contains("DejaVuSansMono")); // the pinned code font of the machine
    EXPECT_FALSE(names.contains("DejaVuSans"));
    // removeDuplicates() changes the list it is called on and returns how many entries it dropped,
    // so it runs on a copy and 0 means no repeats.
    EXPECT_EQ(QStringList(names).removeDuplicates(), 0);
}

TEST(AppDataSortTests, PlainTextOrderComparesCodePointsOfCanonicalForms)
{
    // The first é is the letter e followed by a combining accent, the last is a single character.
    const QString decomposedE = QStringLiteral("e\u0301t\u00E9");
    // Compared as stored, the accented word would start with e (U+0065) and come before "f"
    // (U+0066). Composed, it starts with U+00E9 and comes last. The underscore, U+005F, falls
    // between Z and a. The result keeps each string's own spelling; only the comparison uses the
    // composed form.
    const QStringList sorted = AppData::sortedInPlainTextOrder({"beta", "Zeta", "alpha", decomposedE, "f", "Alpha", "_x"});
    // Upper-case initials first; é (composed or not) after every ASCII letter.
    EXPECT_EQ(sorted, (QStringList{"Alpha", "Zeta", "_x", "alpha", "beta", "f", decomposedE}));
}

TEST(AppDataSortTests, LowerCaseOrderIsStable)
{
    EXPECT_EQ(AppData::sortedByLowerCase({"CSS", "cpp", "Bash"}), (QStringList{"Bash", "cpp", "CSS"}));
    // The three spellings of css are equal once lowered, so they must keep the order they came in.
    // The next line has two of them the other way round, which rules out a hidden tie-break by
    // case.
    EXPECT_EQ(AppData::sortedByLowerCase({"Css", "css", "CSS", "Ada"}), (QStringList{"Ada", "Css", "css", "CSS"}));
    EXPECT_EQ(AppData::sortedByLowerCase({"css", "Css"}), (QStringList{"css", "Css"}));
}

// Supplies a fixed language list. The two name lookups ignore their argument, so only the list
// itself can be tested with this class.
class FakeHighlighting : public SyntaxHighlighting {
public:
    explicit FakeHighlighting(std::vector<SyntaxLanguage> languages) : languages_(std::move(languages)) {}
    std::vector<SyntaxLanguage> languages() override { return languages_; }
    QString identifier(const QString&) override { return "plaintext"; }
    QString displayName(const QString&) override { return "Plain text"; }

private:
    std::vector<SyntaxLanguage> languages_;
};

class AppDataTest : public ::testing::Test {
protected:
    // The shared highlighter is global, so it is reset here to keep one test's fake out of the
    // next.
    void TearDown() override { SyntaxHighlighting::setShared(nullptr); }
    static void installLanguages(std::vector<SyntaxLanguage> languages)
    {
        SyntaxHighlighting::setShared(std::make_shared<FakeHighlighting>(std::move(languages)));
    }
};

TEST_F(AppDataTest, ListsAreSortedForThePopUps)
{
    // Each pair is an identifier and a display name. The list shows the display name, so "bash"
    // appears as "Bash".
    installLanguages({{"css", "CSS"}, {"bash", "Bash"}, {"cpp", "cpp"}});
    AppData data({"menlo", "Monaco", "DejaVuSansMono", "courier"});

    // Fonts sort by code point, which puts capitals first, while languages sort without regard to
    // case. That is why "Monaco" comes before "courier" but "cpp" before "CSS".
    EXPECT_EQ(data.fontNamesArrayController()->stringList(), (QStringList{"DejaVuSansMono", "Monaco", "courier", "menlo"}));
    EXPECT_EQ(data.languagesArrayController()->stringList(), (QStringList{"Bash", "cpp", "CSS"}));

    const QStringList themes = data.themesArrayController()->stringList();
    EXPECT_EQ(themes.size(), static_cast<qsizetype>(BuiltInThemes::names().size()));
    EXPECT_EQ(themes, AppData::sortedInPlainTextOrder(themes));
    for (const std::string& name : BuiltInThemes::names()) EXPECT_TRUE(themes.contains(QString::fromStdString(name))) << name;
}

TEST_F(AppDataTest, HighlighterWithoutLanguagesGivesAnEmptyList)
{
    installLanguages({});
    // The braces matter: with QStringList() in their place this line would declare a function
    // instead of an object.
    AppData data(QStringList{});
    EXPECT_EQ(data.languagesArrayController()->rowCount(), 0);
    EXPECT_EQ(data.fontNamesArrayController()->rowCount(), 0);
}

TEST_F(AppDataTest, ImageSizesAreOneItemPerBuiltInPreset)
{
    installLanguages({});
    AppData data(QStringList{});
    const QList<QStandardItem*> items = data.imageSizesMenuItems();
    // The count is that of the built-in presets and has to change with them. The loop then relies
    // on item and preset sharing an index, which also checks the order.
    ASSERT_EQ(items.size(), 110);
    ASSERT_EQ(data.imageSizesArrayController()->rowCount(), 110);
    for (qsizetype index = 0; index < items.size(); ++index) {
        EXPECT_EQ(items[index]->text(), ImageSize::builtIns()[static_cast<std::size_t>(index)].name);
        EXPECT_FALSE(items[index]->hasChildren());
    }
    EXPECT_EQ(items.front()->text(), "Auto");
}

TEST(AppDataMenuTests, PresetGroupsBecomeNestedItems)
{
    const ImageSize leaf{"Leaf", "w=1,h=1", {}, false};
    // The group's second child is itself a group, so the builder must go down more than one level.
    const std::vector<ImageSize> presets{
        ImageSize{"Plain", "r=2", {}, false},
        ImageSize{"Group", "", {leaf, ImageSize{"Inner", "", {leaf, leaf}, false}}, false},
    };
    QStandardItemModel model; // owns the items
    // appendRow() hands each item to the model, which deletes it together with its children.
    for (QStandardItem* item : AppData::makeImageSizeMenuItems(presets)) model.appendRow(item);

    // item() and child() return null outside the rows, so the counts are asserted before the
    // pointers are used.
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.item(0)->text(), "Plain");
    EXPECT_FALSE(model.item(0)->hasChildren());
    QStandardItem* group = model.item(1);
    ASSERT_EQ(group->rowCount(), 2);
    EXPECT_EQ(group->child(0)->text(), "Leaf");
    EXPECT_EQ(group->child(1)->text(), "Inner");
    ASSERT_EQ(group->child(1)->rowCount(), 2);
    EXPECT_EQ(group->child(1)->child(1)->text(), "Leaf");
    EXPECT_FALSE(group->child(1)->child(1)->hasChildren());
    EXPECT_FALSE(model.item(0)->data(Qt::UserRole).isValid()); // no value rides along
}

} // namespace
} // namespace corvane
