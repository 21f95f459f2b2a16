/*
 * Checks how a ContentData record is written to a keyed archive and read back, and which archives
 * are refused. Records go out through archive(), and their bytes are checked twice:
 * archivedEntries looks at the raw property list, fromArchive at the resulting record. For
 * archives made by hand, a Root names the entries, archiveTree lays them out as numbered objects,
 * and archiveOf or withTop turns that tree into bytes. The tests share no records, but the
 * allocation limit of Qt's image readers is process-wide, so QtDefaultReaderLimit puts it back
 * when it goes out of scope.
 */
#include "Corvane/documents/ContentData.h"

#include "CorvaneCore/imaging/PngData.h"
#include "platform/system/BinaryPropertyList.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/OversizedPicture.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <gtest/gtest.h>

#include <map>

namespace corvane {
namespace {

using Array = PropertyListValue::Array;
using Dictionary = PropertyListValue::Dictionary;
using Entries = std::map<QString, QString>;

// The colour is opaque, so premultiplied pixels lose nothing on the way through PNG and a picture
// read back can be compared for equality.
QImage archiveSample()
{
    QImage image(6, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(10, 200, 120));
    return image;
}

// Follows a UID into the object table. The result is null for a missing value, for a value that is
// no UID and for an index past the end, so calls can be chained on find(). UID 0 is not null here:
// it gives the "$null" entry. The pointer points into the array and lives no longer than it does.
const PropertyListValue* objectAt(const Array& objects, const PropertyListValue* reference)
{
    if (!reference || !reference->get<PropertyListUid>()) return nullptr;
    const std::uint64_t index = reference->get<PropertyListUid>()->value;
    return index < objects.size() ? &objects[index] : nullptr;
}

// Takes two hops: the object's "$class" UID leads to a class entry in the same table, and that
// entry's "$classname" is the result. A hop that fails gives an empty string, which matches no
// class name asked for here.
QString classOf(const Array& objects, const PropertyListValue& object)
{
    const PropertyListValue* entry = objectAt(objects, object.find(u"$class"));
    const PropertyListValue* name = entry ? entry->find(u"$classname") : nullptr;
    return name && name->get<QString>() ? *name->get<QString>() : QString();
}

// The root object's entries as "kind:value" texts, read from the property list itself, after
// checking the archive's frame.
Entries archivedEntries(const QByteArray& bytes)
{
    const auto list = readBinaryPropertyList(bytes);
    // Bytes that do not parse come back as an entry no case expects, so the caller's comparison
    // fails with a readable text.
    if (!list) return {{"error", "not a property list"}};
    EXPECT_EQ(*list->find(u"$archiver"), PropertyListValue{"NSKeyedArchiver"});
    EXPECT_EQ(*list->find(u"$version"), PropertyListValue{std::int64_t{100000}});
    // The root is expected in slot 1 exactly, because slot 0 is taken by "$null", the object that
    // stands for an absent value.
    EXPECT_EQ(*list->find(u"$top"), (PropertyListValue{Dictionary{{"root", PropertyListUid{1}}}}));
    const Array& objects = *list->find(u"$objects")->get<Array>();
    EXPECT_EQ(objects.at(0), PropertyListValue{"$null"});
    const PropertyListValue& root = objects.at(1);
    EXPECT_EQ(classOf(objects, root), "ContentData");
    const PropertyListValue* classEntry = objectAt(objects, root.find(u"$class"));
    EXPECT_EQ(*classEntry->find(u"$classes"), (PropertyListValue{Array{"ContentData", "NSObject"}}));

    Entries entries;
    for (const PropertyListEntry& entry : *root.get<Dictionary>()) {
        // The class reference sits in the same dictionary as the fields, so it is skipped to leave
        // a map of fields alone.
        if (entry.key == "$class") continue;
        // Fields are expected as references. A value held in place makes objectAt return null and
        // shows up as "not a reference".
        const PropertyListValue* value = objectAt(objects, &entry.value);
        if (!value) {
            entries[entry.key] = "not a reference";
        } else if (const auto* text = value->get<QString>()) {
            entries[entry.key] = "string:" + *text;
        } else if (const auto* data = value->get<QByteArray>()) {
            entries[entry.key] = data->startsWith("\x89PNG") ? "png" : "data";
        } else if (classOf(objects, *value) == "NSURL") {
            // A base of UID 0 points at "$null", so the URL stands by itself. Its text is one more
            // reference, which takes a second lookup: root entry to URL object, then "NS.relative"
            // to the string.
            EXPECT_EQ(*value->find(u"NS.base"), PropertyListValue{PropertyListUid{0}});
            entries[entry.key] = "url:" + *objectAt(objects, value->find(u"NS.relative"))->get<QString>();
        } else {
            entries[entry.key] = "other";
        }
    }
    return entries;
}

ContentData record(ContentType type)
{
    ContentData data;
    data.contentType = type;
    return data;
}

// Both views of an archive are needed: a mistake made alike in writing and reading would pass the
// round trip, but not the comparison with the raw entries.
TEST(ContentDataArchiveTest, RecordsAreWrittenAndReadBack)
{
    ContentData text = record(ContentType::text);
    text.text = "abc";
    ContentData image = record(ContentType::image);
    image.image = DocumentImage::fromImage(archiveSample());
    ContentData unencodable = record(ContentType::image);
    // The image field is set but has no picture to encode, so the archive is expected to succeed
    // and just lack the "image" entry.
    unencodable.image = DocumentImage::fromPng("no picture, so no PNG either");
    ContentData mainOnly = record(ContentType::video);
    mainOnly.movieContent = MovieContent(QUrl("ABC.mov"), std::nullopt, std::nullopt, std::nullopt);
    // The space in the name tests encoding: the archive must hold "main%20file.mov", and the URL
    // read back must still equal the one given. The subtitles are given to show that they get no
    // entry.
    ContentData movie = record(ContentType::video);
    movie.movieContent = MovieContent(QUrl("main file.mov"), QUrl("audio.m4a"), QUrl("camera.mov"), QUrl("meta.json"),
                                      {{"en", QUrl("en.srt")}});
    ContentData mixed = record(ContentType::text); // fields that the type does not name are written too
    mixed.text = QString::fromUtf8("caf\u00e9");
    mixed.image = DocumentImage::fromImage(archiveSample());
    mixed.movieContent = MovieContent(QUrl("file:///tmp/a.mov"), std::nullopt, std::nullopt, std::nullopt);

    struct Case {
        const char* name;
        ContentData data;
        Entries entries;
    };
    // The expected entries are a map, so the order in which the fields are written does not
    // matter. A field missing from a list must also be missing from the archive.
    const Case cases[] = {
        {"new record", ContentData{}, {{"contentType", "string:none"}}},
        {"text", text, {{"contentType", "string:text"}, {"text", "string:abc"}}},
        {"image", image, {{"contentType", "string:image"}, {"image", "png"}}},
        {"image without PNG", unencodable, {{"contentType", "string:image"}}},
        {"movie of a main video", mainOnly, {{"contentType", "string:video"}, {"mainVideoAssetUrl", "url:ABC.mov"}}},
        {"movie",
         movie,
         {{"contentType", "string:video"},
          {"mainVideoAssetUrl", "url:main%20file.mov"},
          {"audioCommentUrl", "url:audio.m4a"},
          {"videoCommentUrl", "url:camera.mov"},
          {"metadataUrl", "url:meta.json"}}},
        {"mixed",
         mixed,
         {{"contentType", "string:text"},
          {"text", QString::fromUtf8("string:caf\u00e9")},
          {"image", "png"},
          {"mainVideoAssetUrl", "url:file:///tmp/a.mov"}}},
    };
    for (const Case& test : cases) {
        // The change flag is raised on a copy before archiving, so the false value after reading
        // shows that the flag is not carried along in the bytes.
        ContentData written = test.data;
        written.hasChanges = true;
        const auto bytes = written.archive();
        ASSERT_TRUE(bytes) << test.name;
        EXPECT_EQ(archivedEntries(*bytes), test.entries) << test.name;

        const auto read = ContentData::fromArchive(*bytes);
        ASSERT_TRUE(read) << test.name;
        EXPECT_FALSE(read->hasChanges) << test.name;
        EXPECT_EQ(read->contentType, test.data.contentType) << test.name;
        EXPECT_EQ(read->text, test.data.text) << test.name;
        // The expectation comes from the entries and not from test.data.image, since the record
        // without a PNG has its image set and still reads back without one.
        EXPECT_EQ(bool(read->image), test.entries.contains("image")) << test.name;
        if (read->image) {
            // The PNG decoder may choose another pixel format, and QImage equality depends on the
            // format, so the picture is converted before it is compared.
            EXPECT_EQ(read->image->image().convertToFormat(archiveSample().format()), archiveSample()) << test.name;
        }
        ASSERT_EQ(bool(read->movieContent), bool(test.data.movieContent)) << test.name;
        // Records without a movie are done here. The ASSERT above has already made sure that both
        // sides agree on having one, so both can be dereferenced below.
        if (!read->movieContent) continue;
        const MovieContent &back = *read->movieContent, &given = *test.data.movieContent;
        EXPECT_EQ(back.mainVideoAssetUrl, given.mainVideoAssetUrl) << test.name;
        EXPECT_EQ(back.audioCommentAssetUrl, given.audioCommentAssetUrl) << test.name;
        EXPECT_EQ(back.videoCommentAssetUrl, given.videoCommentAssetUrl) << test.name;
        EXPECT_EQ(back.metadataUrl, given.metadataUrl) << test.name;
        // The id is not among the archived entries, so the movie read back gets one of its own.
        // Code that matches movies by id cannot do so across an archive.
        EXPECT_NE(back.id, given.id) << test.name;
        EXPECT_TRUE(back.subtitles.empty()) << test.name;
    }
    // The unencodable image reads back as an image record without its picture.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ContentData::fromArchive(*unencodable.archive())->content()));
}

// An empty QUrl is a value and differs from std::nullopt, which means that the field is absent.
// One such URL makes the whole archive fail, even though the main video is fine.
TEST(ContentDataArchiveTest, EmptyUrlsCannotBeArchived)
{
    ContentData movie = record(ContentType::video);
    movie.movieContent = MovieContent(QUrl("main.mov"), QUrl(), std::nullopt, std::nullopt);
    EXPECT_EQ(movie.archive(), std::nullopt);
}

// An archive of the given root entries, each a reference to an object of its own unless given
// as a value to hold in place.
struct Root {
    std::vector<std::pair<QString, PropertyListValue>> objects; // referenced by UID from the root
    // These values go into the root dictionary unchanged, after the referenced ones. A
    // PropertyListUid given here is therefore a raw reference: 0 makes an explicit null, 99 points
    // outside the table.
    std::vector<std::pair<QString, PropertyListValue>> inPlace = {};
    // The name of the class entry that the root's "$class" refers to. Another name makes an
    // archive of a foreign class with an otherwise ordinary frame.
    QString className = "ContentData";
};

// "NS.relative" must stay the second entry, because archiveTree replaces it by position. The base
// is a UID: 0 means no base, another number makes the URL relative to that object.
PropertyListValue urlObject(const QString& text, std::uint64_t base = 0)
{
    // Objects 2 ("NSURL" class entry) and 3 (its text's slot) are laid out by archiveOf.
    return Dictionary{{"NS.base", PropertyListUid{base}}, {"NS.relative", text}, {"$class", PropertyListUid{2}}};
}

// URL objects hold their text in place here; archiveOf moves it into an object of its own.
PropertyListValue archiveTree(const Root& root)
{
    // Slots 0 to 3 are fixed: "$null", a place kept for the root, the NSURL class entry and the
    // root's class entry. The first object from the Root thus gets UID 4, a number the tests below
    // rely on.
    Array objects{"$null", PropertyListValue{},
                  Dictionary{{"$classname", "NSURL"}, {"$classes", Array{"NSURL", "NSObject"}}},
                  Dictionary{{"$classname", root.className}, {"$classes", Array{root.className, "NSObject"}}}};
    Dictionary entries;
    for (const auto& [key, value] : root.objects) {
        PropertyListValue object = value;
        // Example: with contentType "video" and then a URL "a.mov", "video" becomes object 4, the
        // text "a.mov" object 5 and the URL object 6. The root refers to 4 and 6, and the URL's
        // "NS.relative" becomes UID 5.
        if (const auto* url = object.find(u"NS.relative"); url && url->get<QString>()) {
            // The text is copied into the table first, since url points at the very value that the
            // next line overwrites.
            objects.push_back(*url);
            std::get<Dictionary>(object.value)[1].value = PropertyListUid{objects.size() - 1};
        }
        objects.push_back(object);
        entries.push_back({key, PropertyListUid{objects.size() - 1}});
    }
    for (const auto& [key, value] : root.inPlace) entries.push_back({key, value});
    entries.push_back({"$class", PropertyListUid{3}});
    // The root can be filled in only now, when the UIDs of its objects are known. It takes the
    // kept slot 1, to which "$top" refers.
    objects[1] = entries;
    return Dictionary{{"$archiver", "NSKeyedArchiver"},
                      {"$version", std::int64_t{100000}},
                      {"$top", Dictionary{{"root", PropertyListUid{1}}}},
                      {"$objects", objects}};
}

QByteArray archiveOf(const Root& root)
{
    return writeBinaryPropertyList(archiveTree(root));
}

// Replaces the value of one top-level entry and leaves the rest of a well-formed tree alone. A key
// the tree does not have changes nothing. The keys are distinct, so the value is moved from once
// at most.
QByteArray withTop(const Root& root, const QString& key, PropertyListValue value)
{
    PropertyListValue tree = archiveTree(root);
    for (PropertyListEntry& entry : std::get<Dictionary>(tree.value))
        if (entry.key == key) entry.value = std::move(value);
    return writeBinaryPropertyList(tree);
}

// Here lenient reading is pinned down: unknown or absent parts leave their field empty while the
// record itself still reads.
TEST(ContentDataArchiveTest, ArchivesOfOtherWritersAreReadByTheirEntries)
{
    const QByteArray png = *pngData(archiveSample());
    // Without a main video there is no movie, even though a comment URL is stored. The type stays
    // video all the same.
    const auto commentOnly = ContentData::fromArchive(
        archiveOf({{{"contentType", "video"}, {"audioCommentUrl", urlObject("audio.m4a")}}}));
    ASSERT_TRUE(commentOnly);
    EXPECT_EQ(commentOnly->contentType, ContentType::video);
    EXPECT_FALSE(commentOnly->movieContent);

    // Type names are matched by exact case, and one that is not known gives none. The text is kept
    // regardless, so fields do not depend on the type being understood.
    for (const char* type : {"movie", "Text", ""}) {
        const auto unknown = ContentData::fromArchive(archiveOf({{{"contentType", type}, {"text", "abc"}}}));
        ASSERT_TRUE(unknown) << type;
        EXPECT_EQ(unknown->contentType, ContentType::none) << type;
        EXPECT_EQ(unknown->text, "abc") << type;
    }

    // An absent type reads like an unknown one. The picture's PNG bytes must come back exactly as
    // they were stored.
    const auto noType = ContentData::fromArchive(archiveOf({{{"image", png}}}));
    ASSERT_TRUE(noType);
    EXPECT_EQ(noType->contentType, ContentType::none);
    EXPECT_EQ(noType->image->pngData(), png);

    // A reference to object 0 is an explicit null and reads as an absent text. A reference outside
    // the table, or a text held in place, is refused in the test of malformed archives.
    const auto nullText = ContentData::fromArchive(
        archiveOf({{{"contentType", "text"}}, {{"text", PropertyListUid{0}}}}));
    ASSERT_TRUE(nullText);
    EXPECT_FALSE(nullText->text);

    // A URL text that is not in its encoded form is read as that form, which reads back the same.
    const auto unencoded = ContentData::fromArchive(
        archiveOf({{{"contentType", "video"}, {"mainVideoAssetUrl", urlObject("A#B.#mov")}}}));
    ASSERT_TRUE(unencoded && unencoded->movieContent);
    // The first "#" starts the fragment and stays. The second one lies inside the fragment, where
    // the encoded form is "%23".
    EXPECT_EQ(unencoded->movieContent->mainVideoAssetUrl, QUrl("A#B.%23mov"));
    const auto again = ContentData::fromArchive(*unencoded->archive());
    ASSERT_TRUE(again && again->movieContent);
    EXPECT_EQ(again->movieContent->mainVideoAssetUrl, unencoded->movieContent->mainVideoAssetUrl);

    // The entry has the right kind, data, but its bytes are no picture, so just the image is
    // dropped. An image entry of the wrong kind, such as a string, fails the whole archive
    // instead.
    const auto notPicture = ContentData::fromArchive(archiveOf({{{"contentType", "image"}, {"image", QByteArray("GIF? no")}}}));
    ASSERT_TRUE(notPicture);
    EXPECT_FALSE(notPicture->image);
}

// A picture is taken only when it decodes whole: one cut short is left out of the record (and
// said), so it is never written back as the document's image.
TEST(ContentDataArchiveTest, APictureCutShortIsLeftOut)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    // The lengths run from the whole file to little more than its start. The last 12 bytes of a
    // PNG are its closing IEND chunk, so the second length cuts no pixel data and must still count
    // as incomplete.
    for (const qsizetype kept : {png.size(), png.size() - 12, png.size() / 2, qsizetype(40)}) {
        SCOPED_TRACE(kept);
        const bool whole = kept == png.size();
        const QByteArray archive = archiveOf({{{"contentType", "image"}, {"image", png.left(kept)}}});
        // The capture must begin before fromArchive so that the error about the picture falls into
        // it.
        testing::CapturedLog log(wren::LogLevel::error);
        const auto record = ContentData::fromArchive(archive);
        ASSERT_TRUE(record) << "the record itself reads";
        EXPECT_EQ(record->contentType, ContentType::image);
        EXPECT_EQ(record->image != nullptr, whole);
        EXPECT_EQ(std::holds_alternative<QImage>(record->content()), whole);
        // The errors are counted before checkArchive runs, so whatever that call logs does not
        // enter the number.
        EXPECT_EQ(log.errors().size(), whole ? 0u : 1u);
        EXPECT_TRUE(ContentData::checkArchive(archive)) << "listing takes it as it would be read";
    }
}

TEST(ContentDataArchiveTest, MalformedArchivesAreRefused)
{
    const Root valid{{{"contentType", "text"}, {"text", "abc"}}};
    // The unaltered archive must read first. Otherwise the refusals below could come from the
    // builder itself and not from the change made in each case.
    ASSERT_TRUE(ContentData::fromArchive(archiveOf(valid)));
    const PropertyListValue urlClassAsRoot = Dictionary{{"root", PropertyListUid{2}}};

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The UIDs follow the layout of archiveTree. In the valid archive, 4 is the string "text" and
    // 5 is "abc", so 99 lies outside; 2 is the NSURL class entry. For the URL with a base, 4 is
    // the string "video", a base other than "$null".
    const Case cases[] = {
        {"no bytes", {}},
        {"garbage", "definitely not an archive"},
        {"truncated", archiveOf(valid).chopped(1)},
        {"XML property list", R"(<?xml version="1.0"?><plist version="1.0"><dict/></plist>)"},
        {"a bare property list", writeBinaryPropertyList(Dictionary{{"contentType", "text"}})},
        {"foreign root class", archiveOf({{{"contentType", "text"}}, {}, "NSString"})},
        {"root that is a string", withTop(valid, "$top", Dictionary{{"root", PropertyListUid{4}}})},
        {"no root", withTop(valid, "$top", Dictionary{})},
        {"root of $null", withTop(valid, "$top", Dictionary{{"root", PropertyListUid{0}}})},
        {"root outside the objects", withTop(valid, "$top", Dictionary{{"root", PropertyListUid{99}}})},
        {"root that is a class entry", withTop(valid, "$top", urlClassAsRoot)},
        {"another archiver", withTop(valid, "$archiver", "SomeArchiver")},
        {"another version", withTop(valid, "$version", std::int64_t{200000})},
        {"objects that are no list", withTop(valid, "$objects", Dictionary{})},
        {"content type as data", archiveOf({{{"contentType", QByteArray("text")}}})},
        {"text as a number", archiveOf({{{"contentType", "text"}, {"text", std::int64_t{5}}}})},
        {"text as a URL", archiveOf({{{"contentType", "text"}, {"text", urlObject("abc")}}})},
        {"text in place", archiveOf({{{"contentType", "text"}}, {{"text", "abc"}}})},
        {"text referring outside", archiveOf({{{"contentType", "text"}}, {{"text", PropertyListUid{99}}}})},
        {"image as a string", archiveOf({{{"contentType", "image"}, {"image", "png"}}})},
        {"URL as a string", archiveOf({{{"contentType", "video"}, {"mainVideoAssetUrl", "main.mov"}}})},
        {"URL as data", archiveOf({{{"contentType", "video"}, {"metadataUrl", QByteArray("meta.json")}}})},
        {"URL with a base", archiveOf({{{"contentType", "video"}, {"mainVideoAssetUrl", urlObject("a.mov", 4)}}})},
        {"URL that is no URL", archiveOf({{{"contentType", "video"}, {"videoCommentUrl", urlObject("http://[::1")}}})},
        {"URL without text", archiveOf({{{"contentType", "video"}, {"mainVideoAssetUrl", urlObject("")}}})},
    };
    // Comparing with std::unexpected checks two things at once: that reading failed, and that it
    // failed with this error and no other.
    for (const Case& test : cases)
        EXPECT_EQ(ContentData::fromArchive(test.bytes), std::unexpected(CorvaneDocumentError::malformedDocument)) << test.name;
}

// The largest still the program takes, 2^28 pixels, comes back whole from its archive; a picture
// past that, which the program never takes, is left out with the reason and not allocated.
TEST(ContentDataArchiveTest, TheLargestStillReadsBackAndOnePastItIsLeftOut)
{
    ContentData largest = record(ContentType::image);
    {
        QImage picture(16384, 16384, QImage::Format_RGB32); // maximumRasterArea
        picture.fill(QColor(20, 120, 220));
        // A last pixel of another colour shows that decoding reached the end of the picture, which
        // an even fill would not reveal.
        picture.setPixel(16383, 16383, qRgb(250, 10, 10));
        largest.image = DocumentImage::fromImage(std::move(picture));
    }
    largest.hasChanges = true;
    auto bytes = largest.archive();
    // Lets go of the source picture before the archive is decoded. At 4 bytes a pixel it takes 1
    // GiB, and the decoded copy needs as much again.
    largest = ContentData();
    ASSERT_TRUE(bytes);
    {
        const auto read = ContentData::fromArchive(*bytes);
        ASSERT_TRUE(read);
        ASSERT_TRUE(read->image) << "the picture is kept";
        const QImage& back = read->image->image();
        EXPECT_EQ(back.size(), QSize(16384, 16384));
        EXPECT_EQ(back.pixel(0, 0), qRgb(20, 120, 220));
        EXPECT_EQ(back.pixel(16383, 16383), qRgb(250, 10, 10));
    }
    bytes.reset();

    testing::CapturedLog log;
    // One column more makes 16385 by 16384 pixels, which is 16,384 above the limit of 2^28.
    const auto past = ContentData::fromArchive(archiveOf({{{"contentType", "image"}, {"image", testing::oversizedPng(16385, 16384)}}}));
    ASSERT_TRUE(past) << "the record reads, without its picture";
    EXPECT_FALSE(past->image);
    EXPECT_TRUE(log.containsError("does not decode and is left out"));
}

// Qt's image readers at the allocation limit they start with (Qt 6's own 128 MB), while it lives:
// as in a program, or a thread, that never raised it.
class QtDefaultReaderLimit {
public:
    // The limit is counted in megabytes and holds for the whole process, so it affects image
    // readers in other code while this object lives.
    QtDefaultReaderLimit() { QImageReader::setAllocationLimit(128); }
    ~QtDefaultReaderLimit() { QImageReader::setAllocationLimit(raised_); }
    // A copy would restore the limit at its own end, while the first object is still meant to hold
    // it down.
    QtDefaultReaderLimit(const QtDefaultReaderLimit&) = delete;
    QtDefaultReaderLimit& operator=(const QtDefaultReaderLimit&) = delete;

private:
    // Member initializers run before the constructor's body, so this reads the limit as it was
    // before being set to 128.
    int raised_ = QImageReader::allocationLimit();
};

// The archive's picture is read by the program's own decoder, which knows only the raster limit:
// a still of more than Qt's readers allocate by themselves (8,200 by 8,200 pixels, 269 MB) comes
// back whole, whatever their limit is.
TEST(ContentDataArchiveTest, AStillPastQtsOwnReaderLimitReadsBack)
{
    // The bytes are declared outside the block so that they outlive the record and its picture,
    // which are gone before reading starts.
    std::optional<QByteArray> bytes;
    {
        ContentData large = record(ContentType::image);
        QImage picture(8200, 8200, QImage::Format_RGB32);
        picture.fill(QColor(20, 120, 220));
        picture.setPixel(8199, 8199, qRgb(250, 10, 10));
        large.image = DocumentImage::fromImage(std::move(picture));
        large.hasChanges = true;
        bytes = large.archive();
    }
    ASSERT_TRUE(bytes);
    // Set after the archive is written, so it governs the reading alone. The destructor restores
    // the old limit even when an ASSERT below leaves the test early.
    const QtDefaultReaderLimit defaultLimit;
    const auto read = ContentData::fromArchive(*bytes);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->image) << "the picture is kept";
    const QImage& back = read->image->image();
    EXPECT_EQ(back.size(), QSize(8200, 8200));
    EXPECT_EQ(back.pixel(0, 0), qRgb(20, 120, 220));
    EXPECT_EQ(back.pixel(8199, 8199), qRgb(250, 10, 10));
}

} // namespace
} // namespace corvane
