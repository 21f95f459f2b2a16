/*
 * Checks how a settings record travels between memory and property-list files. Records are built
 * or parsed, written out, and read back, with Python's plistlib standing in as a second reader and
 * writer for both the XML and the binary form. Other tests cover the attributes a record yields
 * once its own theme and logo are applied, and what a content reset clears. The later ones concern
 * limits: the size of a file, the work spent on encoding pictures, and the kinds of file that are
 * opened. Failures are told apart by error code, and by detail text where one code has several
 * causes.
 */
#include "Corvane/settings/PropertyListBridge.h"
#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/model/builtin/BuiltInThemes.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/values/PictureEncodingBudget.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

namespace corvane {
namespace {

// Puts the body inside the top-level dictionary, so callers pass just keys and values. A body that
// is not balanced key and value pairs gives a malformed document, which some tests want.
std::string plist(const std::string& body)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>)" + body + "</dict></plist>";
}

// Goes through the real XML and then to JSON, so tests compare keys and values without depending
// on the layout of the text.
Json storedForm(const SnapshotSettings& settings)
{
    const auto xml = settings.propertyList();
    EXPECT_TRUE(xml);
    const auto json = jsonFromPropertyList(*xml);
    EXPECT_TRUE(json);
    return *json;
}

// Runs Python's own property-list reader or writer, an implementation independent of ours.
std::string python(const std::string& script, const QStringList& arguments = {})
{
    QProcess process;
    // After -c and the script, the arguments arrive as sys.argv[1] onwards. File names are passed
    // this way and need no quoting inside the script.
    process.start("python3", QStringList{"-c", QString::fromStdString(script)} + arguments);
    EXPECT_TRUE(process.waitForFinished(20000));
    // On failure the message carries Python's own traceback, read from standard error.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Trimming removes the newline that print adds, so results can be compared with plain text.
    return process.readAllStandardOutput().trimmed().toStdString();
}

TEST(SnapshotSettingsTest, NewRecordHasAnIdAndAnEmptyNameOnly)
{
    const SnapshotSettings first, second;
    EXPECT_NE(first.id, second.id);
    EXPECT_TRUE(std::regex_match(first.id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    const Json json = storedForm(first);
    // Optional parts that are unset leave no key at all, neither a null nor an empty dictionary.
    EXPECT_EQ(json, (Json{{"id", first.id}, {"name", ""}}));
}

TEST(SnapshotSettingsTest, ReadingFollowsTheStoredForm)
{
    const auto minimal = SnapshotSettings::fromPropertyList(plist("<key>id</key><string>not-a-uuid</string><key>name</key><string/>"));
    ASSERT_TRUE(minimal);
    // The UUID form is how new ids are made, not a condition for reading: any string is kept as it
    // is.
    EXPECT_EQ(minimal->id, "not-a-uuid");
    EXPECT_FALSE(minimal->snapshotAttributes || minimal->movieAttributes || minimal->logoAttibutes || minimal->themeAttributes);
    // A record without snapshot attributes yields the defaults, so callers get a usable value and
    // need not test for one.
    EXPECT_EQ(minimal->effectiveSnapshotAttributes().jsonString(), SnapshotAttributes().jsonString());

    // "logoAttributes" is not the record's key; it is ignored, as is any other unknown entry.
    const auto misspelt = SnapshotSettings::fromPropertyList(
        plist("<key>id</key><string>a</string><key>name</key><string>n</string><key>logoAttributes</key><dict/>"
              "<key>when</key><date>2024-01-01T00:00:00Z</date>"));
    ASSERT_TRUE(misspelt);
    EXPECT_FALSE(misspelt->logoAttibutes);
    // Entries that were ignored on reading are also gone on writing; they are not carried along.
    EXPECT_EQ(storedForm(*misspelt), (Json{{"id", "a"}, {"name", "n"}}));

    // These are well-formed property lists with wrong content, hence cannotDecode: a missing name,
    // a number as id, a string in place of a dictionary, and a theme without the entries it
    // requires. Text that is no property list at all gets notPropertyList below.
    for (const char* body : {"<key>id</key><string>a</string>", "<key>id</key><integer>1</integer><key>name</key><string/>",
                             "<key>id</key><string>a</string><key>name</key><string/><key>snapshotAttributes</key><string>x</string>",
                             "<key>id</key><string>a</string><key>name</key><string/><key>themeAttributes</key><dict/>"}) {
        const auto record = SnapshotSettings::fromPropertyList(plist(body));
        ASSERT_FALSE(record) << body;
        EXPECT_EQ(record.error().code, PropertyListError::Code::cannotDecode) << body;
    }
    // Malformed files are refused, never trusted: JSON, broken XML, NUL bytes, unknown elements.
    for (const std::string& text : {std::string("{\"id\": \"a\", \"name\": \"\"}"), plist("<key>id</key><string>a</str"),
                                   plist("<key>id</key><string>a\0</string>"), std::string("<plist><dict><key>id", 20),
                                   plist("<key>id</key><blob/>"), plist("<string>a</string>"), std::string()}) {
        const auto record = SnapshotSettings::fromPropertyList(text);
        ASSERT_FALSE(record) << text;
        EXPECT_EQ(record.error().code, PropertyListError::Code::notPropertyList) << text;
    }
}

TEST(SnapshotSettingsTest, EffectiveAttributesTakeTheRecordsThemeAndLogo)
{
    SnapshotSettings settings;
    settings.logoAttibutes = LogoAttributes();
    settings.logoAttibutes->scale = 3;
    settings.themeAttributes = *BuiltInThemes::lookup("monokai");
    // With no snapshot attributes stored, the record's own theme and logo have no effect: the
    // result is the plain default even though both are set.
    EXPECT_EQ(settings.effectiveSnapshotAttributes().jsonString(), SnapshotAttributes().jsonString());

    SnapshotAttributes stored;
    stored.themeAttributes = *BuiltInThemes::lookup("github");
    stored.logoAttributes.scale = 2;
    settings.snapshotAttributes = stored;
    // Both levels are set now and the record wins: monokai over the stored github, and scale 3
    // over the stored 2.
    auto effective = settings.effectiveSnapshotAttributes();
    EXPECT_EQ(jsonString(*effective.themeAttributes), jsonString(*settings.themeAttributes));
    EXPECT_EQ(effective.logoAttributes.scale, 3);

    settings.themeAttributes.reset();
    settings.logoAttibutes.reset();
    effective = settings.effectiveSnapshotAttributes();
    // The two fall back differently. Without a record theme the result has no theme, and the
    // stored github does not return, whereas the logo goes back to the stored scale 2.
    EXPECT_FALSE(effective.themeAttributes);
    EXPECT_EQ(effective.logoAttributes.scale, 2);
}

TEST(SnapshotSettingsTest, ResetContentClearsOnlyWhatBelongsToTheContent)
{
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    settings.snapshotAttributes->annotationsAttributes.hasAnnotations = true;
    settings.snapshotAttributes->annotationsAttributes.annotations.resize(2);
    settings.snapshotAttributes->annotationsAttributes.redactionAttributes.hideEmail = true;
    settings.resetContentAttributes();
    EXPECT_FALSE(settings.snapshotAttributes->annotationsAttributes.hasAnnotations);
    EXPECT_TRUE(settings.snapshotAttributes->annotationsAttributes.annotations.empty());
    // Redaction settings sit next to the annotations but count as style, so the reset keeps them.
    EXPECT_TRUE(settings.snapshotAttributes->annotationsAttributes.redactionAttributes.hideEmail);
    // The reset works on what exists and does not create movie attributes for a record that has
    // none.
    EXPECT_FALSE(settings.movieAttributes);

    settings.movieAttributes = MovieAttributes();
    settings.movieAttributes->effects.resize(1);
    settings.movieAttributes->videoCommentAttributes.effects.resize(1);
    settings.movieAttributes->hasSubstitles = true;
    settings.movieAttributes->startTime = {5, 600};
    settings.movieAttributes->endTime = {50, 600};
    settings.movieAttributes->cropAnimation = true;
    settings.resetContentAttributes();
    EXPECT_TRUE(settings.movieAttributes->effects.empty());
    EXPECT_TRUE(settings.movieAttributes->videoCommentAttributes.effects.empty());
    EXPECT_FALSE(settings.movieAttributes->hasSubstitles);
    // The trim range belongs to one recording, so both ends go back to 0 over 1; the 600 time
    // scale goes as well as the values 5 and 50.
    EXPECT_EQ(settings.movieAttributes->startTime.value, 0);
    EXPECT_EQ(settings.movieAttributes->endTime.timeScale, 1);
    EXPECT_TRUE(settings.movieAttributes->cropAnimation);
}

TEST(SnapshotSettingsTest, BuiltInDefaultHasTheDefaultPresetAndAFreshId)
{
    const auto first = SnapshotSettings::makeBuiltInDefault();
    const auto second = SnapshotSettings::makeBuiltInDefault();
    EXPECT_NE(first.id, second.id);
    ASSERT_TRUE(first.snapshotAttributes);
    // The ids differ, so the attributes are compared on their own; comparing the whole records
    // would always fail.
    EXPECT_EQ(first.snapshotAttributes->jsonString(), second.snapshotAttributes->jsonString());
    EXPECT_EQ(first.snapshotAttributes->textAttributes.themeName(), "xcode-dark");
}

TEST(SnapshotSettingsTest, FilesAreXmlPropertyListsThatAnIndependentReaderAgreesWith)
{
    QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath("preset.snapshotsettings").toStdString();
    SnapshotSettings settings = SnapshotSettings::makeBuiltInDefault();
    settings.name = "Blue ünïcode";
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // Gives the file a picture, so the round trip also covers encoded image data.
    settings.thumbnail = Image(picture);
    settings.animationAttributes = AnimationAttributes();
    ASSERT_TRUE(settings.write(file));

    QFile raw(QString::fromStdString(file.string()));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("<?xml"));

    // Python's plistlib reads the file: keys, the name, integer versus real, a nested colour.
    const std::string summary = python(
        "import plistlib,sys\n"
        "d=plistlib.load(open(sys.argv[1],'rb'))\n"
        "s=d['snapshotAttributes']\n"
        "print(sorted(d), d['name'], type(s['drawBackground']).__name__, type(s['textAttributes']['fontSize']).__name__,"
        " s['backgroundAttributes']['color'])",
        {QString::fromStdString(file.string())});
    // The key list shows that unset parts such as movieAttributes are absent. The type names show
    // that a Boolean is not stored as a number and that the font size is stored as a real, since
    // plistlib would return int for an integer element.
    EXPECT_EQ(summary, "['animationAttributes', 'id', 'name', 'snapshotAttributes', 'thumbnail'] Blue ünïcode bool float #4B86B4FF");

    const auto back = SnapshotSettings::read(file);
    ASSERT_TRUE(back) << errorDescription(back.error());
    // Equal text after reading and writing again also means that the order of the keys is stable.
    EXPECT_EQ(*back->propertyList(), *settings.propertyList());
    // In a picture 3 wide and 2 high, (2, 1) is the last pixel, counted from zero.
    EXPECT_EQ(back->thumbnail->picture->pixelColor(2, 1), QColor(Qt::blue));
}

TEST(SnapshotSettingsTest, ReadsWhatAnIndependentWriterWrote)
{
    QTemporaryDir folder;
    const std::string file = folder.filePath("python.snapshotsettings").toStdString();
    // Covers what another writer may do: an unknown entry of raw bytes, whole numbers where reals
    // are held, and dictionaries that leave out most of their keys.
    python("import plistlib,sys\n"
           "plistlib.dump({'id':'X','name':'py','extra':b'raw','snapshotAttributes':{'drawLogo':True,"
           "'textAttributes':{'fontSize':21,'padding':{'top':-4}},'imageSize':'w=640'}},open(sys.argv[1],'wb'))",
           {QString::fromStdString(file)});
    const auto settings = SnapshotSettings::read(file);
    ASSERT_TRUE(settings) << errorDescription(settings.error());
    EXPECT_EQ(settings->name, "py");
    EXPECT_TRUE(settings->snapshotAttributes->drawLogo);
    EXPECT_EQ(settings->snapshotAttributes->textAttributes.fontSize, 21);
    EXPECT_EQ(settings->snapshotAttributes->textAttributes.padding.top, -4);
    EXPECT_EQ(settings->snapshotAttributes->imageSize, "w=640");
}

TEST(SnapshotSettingsTest, AFailedWriteLeavesTheOldFileWhole)
{
    QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath("kept.snapshotsettings").toStdString();
    SnapshotSettings settings;
    settings.name = "kept";
    ASSERT_TRUE(settings.write(file));

    SnapshotSettings broken;
    broken.snapshotAttributes = SnapshotAttributes();
    // NaN cannot be encoded, so this write fails with cannotEncode while the earlier file is
    // already in place under the same path.
    broken.snapshotAttributes->finalSize = {std::nan(""), 1};
    const auto written = broken.write(file);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().code, PropertyListError::Code::cannotEncode);
    // Reading the path again proves that the refused write neither emptied nor replaced the file.
    EXPECT_EQ(SnapshotSettings::read(file)->name, "kept");

    const auto missing = SnapshotSettings::read(folder.filePath("missing").toStdString());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, PropertyListError::Code::cannotRead);
}

// A picture of noise, which no encoding makes smaller.
QImage noisePicture(int side)
{
    QImage noise(side, side, QImage::Format_RGB32);
    std::uint32_t seed = 7;
    // Every pixel is computed from the one before, with unsigned arithmetic that wraps at 32 bits.
    // The first is 7 * 1664525 + 1013904223 = 1025555898.
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, seed = seed * 1664525u + 1013904223u);
    return noise;
}

// Puts the picture into the record's own logo. It is the one picture such a look has to encode,
// which the encoding counts further down rely on.
SnapshotSettings lookWithLogo(const QImage& logo)
{
    SnapshotSettings look = SnapshotSettings::makeBuiltInDefault();
    look.logoAttibutes = LogoAttributes();
    look.logoAttibutes->logo = Image(logo);
    return look;
}

// A settings file never holds more than files are read with: a look past the limit is refused,
// one whose picture passes it as soon as the picture's encoding does.
TEST(SnapshotSettingsTest, TheFileFormStaysWithinTheLimitThatFilesAreReadWith)
{
    const QImage noise = noisePicture(256);
    SnapshotSettings look = lookWithLogo(noise);

    const auto whole = look.filePropertyList();
    ASSERT_TRUE(whole);
    EXPECT_EQ(SnapshotSettings::fromPropertyList(*whole)->logoAttibutes->logoPicture()->size(), noise.size());
    // The limit is inclusive: exactly this many bytes pass and one byte less is refused.
    const auto size = std::ssize(*whole);
    EXPECT_TRUE(look.filePropertyList(size));
    // The first limit is missed by a single byte of the finished text. At half the size the
    // picture alone is already too much, since noise makes up nearly the whole file.
    for (const qint64 limit : {size - 1, size / 2}) {
        const auto refused = look.filePropertyList(limit);
        ASSERT_FALSE(refused) << limit;
        EXPECT_EQ(refused.error().code, PropertyListError::Code::tooLarge);
        // The reason shown to the user must name the limit that was applied, not a fixed one.
        EXPECT_TRUE(errorFailureReason(refused.error()).value().find(std::to_string(limit)) != std::string::npos);
    }
}

// Where a look's pictures, read from a settings file or encoded for one since, alone pass the limit,
// the look is refused without encoding them again. A picture changed since, one put in its place,
// or one read from a PNG that no settings file holds is encoded and judged anew.
TEST(SnapshotSettingsTest, PicturesKnownToPassTheLimitAreRefusedWithoutEncodingThemAgain)
{
    SnapshotSettings encodedBefore = lookWithLogo(noisePicture(256));
    // Zero stands for not known, so such a look cannot be refused early and has to be encoded.
    EXPECT_EQ(encodedBefore.filePictureBytesAtLeast(), 0u) << "never encoded for a file";
    const auto whole = encodedBefore.filePropertyList();
    ASSERT_TRUE(whole);
    const std::size_t encoded = encodedBefore.filePictureBytesAtLeast();
    EXPECT_GT(encoded, 0u) << "known once encoded";
    const auto read = SnapshotSettings::fromPropertyList(*whole);
    ASSERT_TRUE(read);
    // After reading, the figure is a lower bound: it may fall short of the true size by up to a
    // seventh but must not exceed it, or looks that fit would be refused.
    EXPECT_GT(read->filePictureBytesAtLeast(), encoded * 6 / 7);
    EXPECT_LE(read->filePictureBytesAtLeast(), encoded);

    // Three quarters lies below the six sevenths guaranteed above, so the bound of a read picture
    // passes the limit too. If 280000 bytes were encoded, the bound would be over 240000 and the
    // limit 210000.
    const qint64 limit = qint64(encoded) * 3 / 4;
    // Each look starts as a copy of the one read and differs from it in the logo, so the cases do
    // not affect one another.
    const auto withLogo = [&](const Image& logo) {
        SnapshotSettings look = *read;
        look.logoAttibutes->logo = logo;
        return look;
    };
    const auto changed = [&] {
        SnapshotSettings look = *read;
        // One changed pixel is enough to make the known size stale. QImage copies its data on
        // writing, so the picture in the record that was read stays as it was.
        look.logoAttibutes->logo->picture->setPixel(0, 0, 0xff123456);
        return look;
    };
    const auto replaced = [&] {
        SnapshotSettings look = *read;
        // 16 by 16 pixels are far below the limit, so this case is the one that must succeed; a
        // size remembered from the old picture would refuse it wrongly.
        look.logoAttibutes->logo->picture = noisePicture(16);
        return look;
    };
    QByteArray qtPng;
    {
        QBuffer buffer(&qtPng);
        // The same noise, written by Qt and not taken from a settings file, so its size is unknown
        // although the pixels are equal.
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && noisePicture(256).save(&buffer, "png"));
    }
    // The two flags are independent: a picture may need encoding and still turn out too large, as
    // with the changed pixel.
    const struct {
        const char* name;
        SnapshotSettings look;
        bool encodes;
        bool fits;
    } cases[] = {
        {"read from a settings file", *read, false, false},
        {"encoded for one before", encodedBefore, false, false},
        {"a copy of one read", withLogo(*read->logoAttibutes->logo), false, false},
        {"read from another encoder's PNG", withLogo(Image::fromString(qtPng.toBase64().toStdString())), true, false},
        {"a pixel changed since it was read", changed(), true, false},
        {"another picture in its place", replaced(), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on from case to case and test to test, so the difference is taken
        // around the one call.
        const std::size_t before = PictureEncodingBudget::encodedPictures();
        const auto xml = c.look.filePropertyList(limit);
        EXPECT_EQ(PictureEncodingBudget::encodedPictures() - before, c.encodes ? 1u : 0u);
        EXPECT_EQ(xml.has_value(), c.fits);
        if (!xml) {
            EXPECT_EQ(xml.error().code, PropertyListError::Code::tooLarge);
        }
    }
}

// Only a regular file is read: a device would be read without end and a pipe waited on forever.
// Each refusal gives its own reason; a regular file that fails to read gives the system's.
TEST(SnapshotSettingsTest, ReadsOnlyRegularFilesAndSaysWhyNot)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath("settings.fifo");
    // Nothing ever opens the other end of this pipe, so a reader that simply opened it would hang
    // the test and not fail it.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    struct Case {
        QString path;
        std::string reason;
    };
    // The four causes share the code cannotRead, so the detail text is what tells them apart. A
    // folder counts as not regular, while a missing path has its own wording.
    for (const Case& c : {Case{pipe, "It is not a regular file."}, Case{"/dev/zero", "It is not a regular file."},
                          Case{folder.path(), "It is not a regular file."},
                          Case{folder.filePath("missing"), "There is no file there."},
                          // A regular file whose first page is mapped to nothing: reading it fails.
                          Case{"/proc/self/mem", "Input/output error."}}) {
        const auto settings = SnapshotSettings::read(c.path.toStdString());
        ASSERT_FALSE(settings) << c.path.toStdString();
        EXPECT_EQ(settings.error().code, PropertyListError::Code::cannotRead);
        EXPECT_EQ(settings.error().detail, c.reason) << c.path.toStdString();
    }
}

// Any property-list form is read: the binary form holds the same record as the XML one.
TEST(SnapshotSettingsTest, ReadsBinaryPropertyLists)
{
    QTemporaryDir folder;
    const std::string file = folder.filePath("binary.snapshotsettings").toStdString();
    python("import plistlib,sys\n"
           "plistlib.dump({'id':'X','name':'bin','snapshotAttributes':{'drawLogo':True,"
           "'textAttributes':{'fontSize':21.5,'padding':{'top':-4}},'imageSize':'w=640'}},open(sys.argv[1],'wb'),"
           "fmt=plistlib.FMT_BINARY)",
           {QString::fromStdString(file)});
    const auto settings = SnapshotSettings::read(file);
    ASSERT_TRUE(settings) << errorDescription(settings.error()) << " " << settings.error().detail;
    EXPECT_EQ(settings->name, "bin");
    EXPECT_TRUE(settings->snapshotAttributes->drawLogo);
    // A fraction this time, to show that reals in the binary form come through unrounded.
    EXPECT_EQ(settings->snapshotAttributes->textAttributes.fontSize, 21.5);
    EXPECT_EQ(settings->snapshotAttributes->textAttributes.padding.top, -4);
    EXPECT_EQ(settings->snapshotAttributes->imageSize, "w=640");

    // The text starts with the marker of the binary form but has none of the structure that must
    // follow. It gets the same code as broken XML, so callers need not know which form was tried.
    const auto damaged = SnapshotSettings::fromPropertyList("bplist00 and nothing that follows");
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.error().code, PropertyListError::Code::notPropertyList);
}

// What a list may take once read is bounded, and every look the program writes reads within the
// bound: a movie of many effects with a logo picture, as the program writes it and as another
// program writes it in binary form, keeping each equal value once.
TEST(SnapshotSettingsTest, LongLooksReadInEitherForm)
{
    // A million pixels at three colour bytes each give about 3 MB before encoding, and noise does
    // not shrink.
    const QImage noise = noisePicture(1000);
    SnapshotSettings look = lookWithLogo(noise);
    MovieAttributes movie;
    constexpr int effectCount = 5000;
    for (int index = 0; index < effectCount; ++index) {
        EffectAttributes zoom;
        zoom.effectName = "zoom";
        // Effects start one second apart, at 600 * index over 600, so every start value differs.
        // The other values repeat 5000 times, and those are what a binary writer can store once.
        zoom.startTime = {600.0 * index, 600};
        zoom.duration = {1200, 600};
        zoom.rectValues = {wren::Rect{0.1, 0.1, 0.5, 0.5}};
        zoom.floatValues = {1.5};
        movie.effects.push_back(zoom);
    }
    look.movieAttributes = movie;

    QTemporaryDir folder;
    const std::string xml = folder.filePath("look.snapshotsettings").toStdString();
    const std::string binary = folder.filePath("binary.snapshotsettings").toStdString();
    ASSERT_TRUE(look.write(xml));
    // Converts the file just written, so both forms hold the same record and differ in encoding
    // alone.
    python("import plistlib,sys\n"
           "plistlib.dump(plistlib.load(open(sys.argv[1],'rb')),open(sys.argv[2],'wb'),fmt=plistlib.FMT_BINARY)",
           {QString::fromStdString(xml), QString::fromStdString(binary)});
    for (const std::string& file : {xml, binary}) {
        SCOPED_TRACE(file);
        const auto read = SnapshotSettings::read(file);
        ASSERT_TRUE(read) << errorDescription(read.error()) << " " << read.error().detail;
        ASSERT_TRUE(read->movieAttributes);
        // The full count shows that a long list is neither cut short nor refused when values
        // stored once are expanded again.
        EXPECT_EQ(read->movieAttributes->effects.size(), std::size_t(effectCount));
        ASSERT_TRUE(read->logoAttibutes && read->logoAttibutes->logoPicture());
        EXPECT_EQ(read->logoAttibutes->logoPicture()->size(), noise.size());
    }
}

} // namespace
} // namespace corvane
