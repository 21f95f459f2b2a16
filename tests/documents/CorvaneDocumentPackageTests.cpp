/*
 * Checks what a document stores in its package folder and what it makes of that folder when it
 * reads it back, using real files in a temporary folder. The usual path is to save with one
 * document, change the files or the state in memory, then read with a second document, because the
 * first still holds its own copy and would prove nothing about the disk. Reading happens either
 * through load, or on first use after only the URL is set, and both ways are covered. Outcomes are
 * seen through returned errors, inode numbers, captured log lines and takeSettingsLeftOut, which
 * hands over its record once. A log capture has to exist before the read whose lines it checks.
 */
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/settings/AnnotationTextLimit.h"

#include "CorvaneCore/model/builtin/BuiltInSnapshotAttributes.h"
#include "CorvaneCore/model/coding/JsonText.h"
#include "CorvaneCore/model/snapshot/SnapshotAttributes.h"
#include "platform/system/KeyedArchive.h"
#include "tests/support/CapturedLog.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives the same empty result as an empty file, so a caller that must
// tell the two apart has to check for existence itself.
QByteArray readFile(const fs::path& file)
{
    QFile input(QString::fromStdString(file.string()));
    return input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
}

// Replaces the whole content, since an output stream truncates by default. The stream is a
// temporary, so it is flushed and closed when the statement ends and the next read sees the bytes.
// It makes the file but not its parent folders, and a failed write is not reported.
void writeFile(const fs::path& file, const QByteArray& bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.constData(), bytes.size());
}

// A keyed archive of one object of that class holding a "text" entry of the kind given.
QByteArray archiveOf(const QString& className, bool textAsData)
{
    KeyedArchiveWriter writer({className, QStringLiteral("NSObject")});
    writer.encodeString(QStringLiteral("contentType"), QStringLiteral("text"));
    // Only the kind of the entry changes, under the same key. With the class name "ContentData",
    // the string form loads and the data form is refused, so the refusal can come from the kind
    // alone.
    if (textAsData)
        writer.encodeData(QStringLiteral("text"), "abc");
    else
        writer.encodeString(QStringLiteral("text"), QStringLiteral("abc"));
    return writer.archive();
}

// Tells a replaced file from one left alone: a new file moved over the old one has another inode
// number, while a file written in place keeps its number. Gives 0 when the file is missing, so two
// missing files would compare as equal.
ino_t inode(const fs::path& file)
{
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A document whose thumbnail renderer gives no bytes, so saving it needs no drawing and puts no
// thumbnail.png in the package. The renderer is set before the document is handed out, so it is in
// place for the first save.
std::shared_ptr<CorvaneDocument> quietDocument()
{
    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    return document;
}

// Gives each test its own temporary folder, removed with the fixture. The folder must stay
// declared before the package path, because members are initialized in order and the path is built
// from the folder.
class CorvaneDocumentPackageTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Its parents do not exist yet: the first save makes them.
    fs::path package = fs::path(folder.path().toStdString()) / "Corvane Documents" / "A.corvaneSnapshot";

    // Saves a text document at the fixture's package path and returns it, still holding its state
    // in memory. To test what reached the disk, read the package with another document or call
    // reloadSnapshotSettings.
    std::shared_ptr<CorvaneDocument> savedTextDocument(const QString& text, const std::string& name = "look")
    {
        auto document = quietDocument();
        document->setDocumentUrl(package);
        SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
        settings.name = name;
        document->setSnapshotSettings(settings);
        // These are EXPECT checks because the fatal ASSERT macros return without a value and do
        // not compile in a function that returns one. A failure here therefore lets the calling
        // test run on.
        EXPECT_TRUE(document->setContent(text));
        EXPECT_TRUE(document->save(package));
        return document;
    }
};

TEST_F(CorvaneDocumentPackageTest, SavedPackageLoadsBackWithItsSettingsAndContent)
{
    const auto saved = savedTextDocument(QStringLiteral("let answer = 42"));
    EXPECT_FALSE(saved->contentData().hasChanges) << "a saved content has no changes";
    EXPECT_TRUE(fs::exists(package / "content.data"));
    EXPECT_FALSE(fs::exists(package / "thumbnail.png")) << "no thumbnail bytes, no thumbnail file";

    const QByteArray settingsFile = readFile(package / "snapshotSettings.json");
    EXPECT_TRUE(settingsFile.startsWith("<?xml")) << "the settings file is an XML property list, not JSON";
    EXPECT_TRUE(settingsFile.contains("<!DOCTYPE plist"));

    // A fresh document starts without the saved values, so whatever it shows below came from the
    // files.
    auto loaded = quietDocument();
    ASSERT_TRUE(loaded->load(package));
    EXPECT_EQ(loaded->documentUrl(), package);
    EXPECT_EQ(loaded->snapshotSettings().id, saved->snapshotSettings().id);
    EXPECT_EQ(loaded->snapshotSettings().name, "look");
    EXPECT_EQ(loaded->contentData().contentType, ContentType::text);
    EXPECT_EQ(loaded->contentData().text, QStringLiteral("let answer = 42"));
    EXPECT_FALSE(loaded->contentData().hasChanges);
}

// The settings are written at every save, while the content is written only when it has changes.
// After the first save the content has none, so its file must keep its inode, and the settings
// file must get a new one.
TEST_F(CorvaneDocumentPackageTest, SecondSaveRewritesTheSettingsButLeavesTheContentFile)
{
    const auto document = savedTextDocument(QStringLiteral("one"));
    const ino_t content = inode(package / "content.data");
    const ino_t settings = inode(package / "snapshotSettings.json");
    ASSERT_TRUE(document->save(package));
    EXPECT_EQ(inode(package / "content.data"), content);
    EXPECT_NE(inode(package / "snapshotSettings.json"), settings);
}

TEST_F(CorvaneDocumentPackageTest, SavingWhereAFileStandsFailsAndWritesNothing)
{
    // The parent folder has to be made by hand here, as no save has run yet. With a plain file at
    // the package's own path, the members have no folder to go into.
    fs::create_directories(package.parent_path());
    writeFile(package, "not a folder");
    auto document = quietDocument();
    ASSERT_TRUE(document->setContent(QStringLiteral("text")));
    EXPECT_EQ(document->save(package).error(), CorvaneDocumentError::cannotSave);
    EXPECT_EQ(readFile(package), "not a folder");
    EXPECT_TRUE(document->contentData().hasChanges);
}

// A new document whose content cannot be written must not pass for saved: it would be gone at
// the next launch.
TEST_F(CorvaneDocumentPackageTest, FailedContentWriteKeepsTheChangesAndReportsTheError)
{
    fs::create_directories(package / "content.data"); // a folder where the file goes
    auto document = quietDocument();
    document->setDocumentUrl(package);
    SnapshotSettings look = CorvaneDocument::defaultSnapshotSettings();
    look.name = "unsaved look";
    document->setSnapshotSettings(look);
    ASSERT_TRUE(document->setContent(QStringLiteral("unsaved")));

    EXPECT_EQ(document->save(package).error(), CorvaneDocumentError::cannotWrite);
    EXPECT_TRUE(document->contentData().hasChanges);
    EXPECT_TRUE(document->hasUnsavedChanges());
    // Releasing drops state that can be read again from the package. After a failed save the
    // package does not hold this look, so dropping it would lose it.
    document->releaseLoadedState();
    EXPECT_EQ(document->snapshotSettings().name, "unsaved look") << "the only copy stays in memory";

    // The obstacle is an empty folder, which remove can delete. The same document then saves
    // without being set again, which shows that the failed save kept everything needed for another
    // try.
    fs::remove(package / "content.data");
    ASSERT_TRUE(document->save(package));
    EXPECT_FALSE(document->contentData().hasChanges);
    EXPECT_FALSE(document->hasUnsavedChanges());
    auto loaded = quietDocument();
    ASSERT_TRUE(loaded->load(package));
    EXPECT_EQ(loaded->contentData().text, QStringLiteral("unsaved"));
}

// Follows the three steps of a background save on one thread, so the order is exact: take a state,
// write that state, then report it with didWrite. The edit falls between the first and last step,
// where a real edit could arrive during a slow write.
TEST_F(CorvaneDocumentPackageTest, BackgroundWriteClearsTheChangesOnlyWhenNothingChangedMeanwhile)
{
    auto document = quietDocument();
    document->setDocumentUrl(package);
    ASSERT_TRUE(document->setContent(QStringLiteral("first")));

    // The state is a snapshot holding "first". Setting "second" afterwards leaves the snapshot as
    // it was, so the write puts "first" on disk and didWrite must not mark the newer text as
    // saved.
    const DocumentState before = document->state();
    ASSERT_TRUE(document->setContent(QStringLiteral("second"))); // made while "first" is written
    ASSERT_TRUE(CorvaneDocument::write(before, package));
    document->didWrite(before);
    EXPECT_TRUE(document->contentData().hasChanges) << "\"second\" is not on disk yet";

    const DocumentState current = document->state();
    ASSERT_TRUE(CorvaneDocument::write(current, package));
    document->didWrite(current);
    EXPECT_FALSE(document->contentData().hasChanges);

    // A settings change during the write also moves the document on.
    ASSERT_TRUE(document->setContent(QStringLiteral("third")));
    // The content is the same before and after the write here; only the settings are set in
    // between. That alone must keep the changes marked, so didWrite cannot go by the text only.
    const DocumentState third = document->state();
    document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
    ASSERT_TRUE(CorvaneDocument::write(third, package));
    document->didWrite(third);
    EXPECT_TRUE(document->contentData().hasChanges);
}

// What a quit writes: each document whose changes are not on disk, once; the documents that
// still hold some afterwards are named with why, and the others are left alone.
TEST_F(CorvaneDocumentPackageTest, QuittingWritesTheUnsavedChangesAndNamesWhatCannotBeWritten)
{
    // Its content is already on disk and only the look is changed, so this document counts as
    // unsaved through its settings alone.
    const auto changed = savedTextDocument(QStringLiteral("changed"));
    SnapshotSettings look = changed->snapshotSettings();
    look.name = "changed look";
    changed->setSnapshotSettings(look);
    EXPECT_TRUE(changed->hasUnsavedChanges());

    const fs::path cleanPackage = package.parent_path() / "Clean.corvaneSnapshot";
    auto clean = quietDocument();
    clean->setDocumentUrl(cleanPackage);
    ASSERT_TRUE(clean->setContent(QStringLiteral("clean")));
    ASSERT_TRUE(clean->save(cleanPackage));
    // Any save replaces the settings file, even when the content has no changes, so an unchanged
    // inode at the end proves that the quit did not save this document at all.
    const ino_t cleanSettings = inode(cleanPackage / "snapshotSettings.json");

    const fs::path blockedPackage = package.parent_path() / "Blocked.corvaneSnapshot";
    fs::create_directories(blockedPackage / "content.data");
    auto blocked = quietDocument();
    blocked->setDocumentUrl(blockedPackage);
    ASSERT_TRUE(blocked->setContent(QStringLiteral("blocked")));

    // Has content but no URL, so there is no place to write it. The quit reports it as cannotSave,
    // unlike the blocked document, which has a place but fails while writing and gives
    // cannotWrite.
    auto unplaced = quietDocument();
    ASSERT_TRUE(unplaced->setContent(QStringLiteral("nowhere")));

    testing::CapturedLog log(wren::LogLevel::error);
    // The changed document is passed twice to cover a repeated entry. Of the four different
    // documents, changed is written, clean needs nothing, and the other two fail, so two entries
    // come back.
    const auto unsaved =
        CorvaneDocument::saveUnsavedChanges({changed, clean, blocked, unplaced, changed}, std::chrono::seconds(10));
    ASSERT_EQ(unsaved.size(), 2u);
    // Keyed by document so that the checks do not depend on the order in which the failures are
    // returned.
    std::map<std::shared_ptr<CorvaneDocument>, CorvaneDocumentError> errors;
    for (const auto& [document, error] : unsaved) errors[document] = error;
    EXPECT_EQ(errors.at(blocked), CorvaneDocumentError::cannotWrite);
    EXPECT_EQ(errors.at(unplaced), CorvaneDocumentError::cannotSave);
    EXPECT_TRUE(blocked->hasUnsavedChanges());

    EXPECT_FALSE(changed->hasUnsavedChanges());
    // Reloading reads the settings from the package, so this checks the disk and not the look
    // still held in memory.
    EXPECT_EQ(changed->reloadSnapshotSettings().name, "changed look");
    EXPECT_EQ(inode(cleanPackage / "snapshotSettings.json"), cleanSettings) << "nothing to write";
}

// Damages a freshly saved package in one way per case and loads it into a document that already
// has a URL, a look and a text of its own. A failed load must leave the URL and text alone, but
// the look may already be replaced, since the settings are read before the content.
TEST_F(CorvaneDocumentPackageTest, BrokenPackagesDoNotLoad)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        CorvaneDocumentError error;
        // For example, without content.data the load ends in cannotRead with the look named "on
        // disk", while without snapshotSettings.json it ends in the same error with the look still
        // named "own".
        bool settingsTaken; // the settings were read before the content failed
    };
    const std::vector<Case> cases{
        {"no content file", [](const fs::path& p) { fs::remove(p / "content.data"); }, CorvaneDocumentError::cannotRead, true},
        {"garbage content", [](const fs::path& p) { writeFile(p / "content.data", "\x01garbage"); },
         CorvaneDocumentError::malformedDocument, true},
        {"empty content", [](const fs::path& p) { writeFile(p / "content.data", ""); },
         CorvaneDocumentError::malformedDocument, true},
        {"an archive of another class",
         [](const fs::path& p) { writeFile(p / "content.data", archiveOf(QStringLiteral("NSString"), false)); },
         CorvaneDocumentError::malformedDocument, true},
        {"a text stored as data",
         [](const fs::path& p) { writeFile(p / "content.data", archiveOf(QStringLiteral("ContentData"), true)); },
         CorvaneDocumentError::malformedDocument, true},
        {"no settings file", [](const fs::path& p) { fs::remove(p / "snapshotSettings.json"); },
         CorvaneDocumentError::cannotRead, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from nothing each time, so that the damage of one case cannot reach the next.
        fs::remove_all(package);
        savedTextDocument(QStringLiteral("text"), "on disk");
        c.damage(package);

        auto document = quietDocument();
        // This path is only a value to compare with; nothing is created there.
        const fs::path earlier = package.parent_path() / "earlier";
        document->setDocumentUrl(earlier);
        SnapshotSettings own;
        own.name = "own";
        document->setSnapshotSettings(own);
        ASSERT_TRUE(document->setContent(QStringLiteral("own text")));

        const auto loaded = document->load(package);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error(), c.error);
        EXPECT_EQ(document->documentUrl(), earlier) << "the URL is set only by a load that succeeds";
        EXPECT_EQ(document->contentData().text, QStringLiteral("own text"));
        EXPECT_EQ(document->snapshotSettings().name, c.settingsTaken ? "on disk" : "own");
    }

    // The same archive with the text as a string is a content record.
    writeFile(package / "content.data", archiveOf(QStringLiteral("ContentData"), false));
    // The last case removed the settings file, and a load without one fails before the content
    // matters. A default record is written so that only the archive decides the result.
    writeFile(package / "snapshotSettings.json", QByteArray::fromStdString(*SnapshotSettings().propertyList()));
    auto document = quietDocument();
    ASSERT_TRUE(document->load(package));
    EXPECT_EQ(document->contentData().text, QStringLiteral("abc"));
}

// Settings that do not decode hid the content with them: the document opens with its content and
// the default look, says so once, and saves again.
TEST_F(CorvaneDocumentPackageTest, SettingsThatDoNotDecodeOpenWithTheDefaultLookAndTheContent)
{
    savedTextDocument(QStringLiteral("kept text"), "on disk");
    // This is readable JSON but no settings record, so the file can be read and fails only when it
    // is decoded. A missing settings file is treated differently and makes the load fail.
    writeFile(package / "snapshotSettings.json", R"({"id":"X"})");

    testing::CapturedLog log(wren::LogLevel::error);
    auto document = quietDocument();
    ASSERT_TRUE(document->load(package));
    EXPECT_EQ(document->documentUrl(), package);
    EXPECT_EQ(document->contentData().text, QStringLiteral("kept text"));
    const Json defaultLook = encodeValue(BuiltInSnapshotAttributes::defaultValue()).value();
    EXPECT_EQ(encodeValue(document->snapshotSettings().snapshotAttributes.value()).value(), defaultLook);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(": settings left out, the default look is used: "), std::string::npos)
        << log.errors()[0];
    const auto leftOut = document->takeSettingsLeftOut();
    ASSERT_TRUE(leftOut);
    EXPECT_TRUE(leftOut->unreadableSettings);
    EXPECT_FALSE(document->takeSettingsLeftOut()) << "told once";

    EXPECT_TRUE(CorvaneDocument::readListedPackage(package)) << "listed too";
    // The save writes the default look over the record that did not decode, so the next read of
    // the file succeeds.
    ASSERT_TRUE(document->save(package));
    const auto saved = SnapshotSettings::read(package / "snapshotSettings.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(encodeValue(saved->snapshotAttributes.value()).value(), defaultLook);
}

// A look past the largest settings file that is read would be saved and never open again: the
// save is refused with its reason before anything is written, and the package keeps its look.
TEST_F(CorvaneDocumentPackageTest, ALookLargerThanAnySettingsFileThatIsReadIsNotSaved)
{
    const auto document = savedTextDocument(QStringLiteral("text"), "kept");
    const ino_t settingsFile = inode(package / "snapshotSettings.json");
    {
        SnapshotSettings huge = document->snapshotSettings();
        // The name alone is as many bytes as the largest file that is read. Everything else in the
        // property list comes on top, so the encoded settings are sure to be over the limit.
        huge.name.assign(static_cast<std::size_t>(SnapshotSettings::maximumFileBytes), 'n');
        document->setSnapshotSettings(std::move(huge));
    }
    EXPECT_EQ(document->save(package), std::unexpected(CorvaneDocumentError::settingsTooLarge));
    EXPECT_TRUE(document->hasUnsavedChanges());
    EXPECT_EQ(inode(package / "snapshotSettings.json"), settingsFile) << "nothing written";
    EXPECT_EQ(document->reloadSnapshotSettings().name, "kept");
}

// A settings file that cannot be read at all (past the size any is read with, here) gives the
// default look, not an empty record that draws a blank picture; the document says so when shown,
// and knows that the look it holds is not its own until another is set.
TEST_F(CorvaneDocumentPackageTest, ASettingsFileThatCannotBeReadGivesTheDefaultLookAndSaysSo)
{
    (void)savedTextDocument(QStringLiteral("text"));
    // Growing the file pads it with zero bytes to one byte past the limit, the smallest size that
    // has to be refused.
    fs::resize_file(package / "snapshotSettings.json", SnapshotSettings::maximumFileBytes + 1);
    auto listed = quietDocument();
    listed->setDocumentUrl(package);
    testing::CapturedLog log(wren::LogLevel::error);

    // Only the URL was set, so this first use is what reads the file. The read error and the
    // left-out record below exist only after it, and the single log line shows that later calls do
    // not read again.
    EXPECT_EQ(encodeValue(listed->snapshotSettings().snapshotAttributes.value()).value(),
              encodeValue(BuiltInSnapshotAttributes::defaultValue()).value());
    ASSERT_TRUE(listed->settingsReadError());
    EXPECT_EQ(listed->settingsReadError()->code, PropertyListError::Code::cannotRead);
    const auto leftOut = listed->takeSettingsLeftOut();
    ASSERT_TRUE(leftOut);
    EXPECT_TRUE(leftOut->unreadableSettings);
    EXPECT_EQ(log.errors().size(), 1u);

    listed->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
    EXPECT_FALSE(listed->settingsReadError()) << "a look set is the document's";
}

// Compares a document without a package, where default settings are taken silently, with one whose
// package folder exists but is empty, where the missing settings are logged. In both, what was
// taken on first use is held, so repeated calls neither change it nor log again.
TEST_F(CorvaneDocumentPackageTest, SettingsAndContentAreReadOnFirstUseAndLoggedWhenMissing)
{
    {
        testing::CapturedLog log(wren::LogLevel::error);
        auto unsaved = quietDocument();
        // Without a package each reload makes a new default with a new id. The plain getter is
        // different: it keeps the default it took, as the second block checks.
        EXPECT_NE(unsaved->reloadSnapshotSettings().id, unsaved->reloadSnapshotSettings().id);
        EXPECT_TRUE(log.errors().empty()) << "no package, nothing to report";
        EXPECT_EQ(unsaved->contentData().contentType, ContentType::none);
        // The same address twice shows that the empty content is held after the first use, which
        // is also why only one error is logged below.
        EXPECT_EQ(&unsaved->contentData(), &unsaved->contentData());
        EXPECT_EQ(log.errors(), std::vector<std::string>{"cannot reload contentData"});
    }
    {
        fs::create_directories(package);
        testing::CapturedLog log(wren::LogLevel::error);
        auto empty = quietDocument();
        empty->setDocumentUrl(package);
        const std::string id = empty->snapshotSettings().id;
        EXPECT_EQ(empty->snapshotSettings().id, id) << "the default taken is kept";
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_TRUE(log.errors()[0].starts_with("reloadSnapshotSettings():209 error : ")) << log.errors()[0];
        ASSERT_TRUE(empty->save(package));
        // The id given out before the save is the one stored, so the document keeps its identity
        // although its settings began as a default.
        EXPECT_EQ(SnapshotSettings::read(package / "snapshotSettings.json")->id, id);
    }
}

// NaN or infinity in a stored annotation or overlay shape: no file can store it again, so every
// save of the document failed and its edits were lost. They are left out at load, each logged;
// what holds only numbers stays, and the document saves again.
TEST_F(CorvaneDocumentPackageTest, AnnotationsAndOverlayShapesHoldingNumbersThatAreNotFiniteAreLeftOutAtLoad)
{
    const auto saved = savedTextDocument(QStringLiteral("x"));
    SnapshotSettings settings = saved->snapshotSettings();
    AnnotationsAttributes& annotations = settings.snapshotAttributes->annotationsAttributes;
    annotations.hasAnnotations = true;
    AnnotationAttributes line;
    line.type = AnnotationType::line;
    line.values = {0.1, 0.2, 0.3, 0.4};
    AnnotationAttributes text;
    text.type = AnnotationType::text;
    text.values = {0.5, 0.5};
    text.text = "kept";
    text.font.size = 111.25; // marked, for the file
    AnnotationAttributes rectangle = line;
    rectangle.type = AnnotationType::rectangle;
    rectangle.values = {0.1, 0.2, 0.3, 0.5625};
    annotations.annotations = {line, text, rectangle};
    OverlayAttributes& overlay = settings.snapshotAttributes->overlayAttributes;
    // The outer shape is marked too, by its width of 333.5, but it stays finite for the first load
    // and is spoiled only in the second half of the test.
    overlay.outerShape = OverlayShape(wren::Rect(0, 0, 333.5, 200));
    overlay.innerShapes = {OverlayShape(wren::Rect(10, 10, 34.75, 50)), OverlayShape(wren::Rect(20, 20, 30, 30))};
    saved->setSnapshotSettings(settings);
    ASSERT_TRUE(saved->save(package));

    // Written by another program: NaN and infinity where the marked numbers were.
    QByteArray file = readFile(package / "snapshotSettings.json");
    // The third mark is not a value set above: the first inner shape starts at 10 and is 34.75
    // wide, and the file holds its far edge, 10 + 34.75 = 44.75. Each mark has to be a number
    // found nowhere else in the file, because the replacement changes every match.
    for (const auto& [marked, unstorable] : {std::pair{"111.25", "nan"}, {"0.5625", "-inf"}, {"44.75", "nan"}}) {
        const QByteArray real = QByteArray("<real>") + marked + "</real>";
        ASSERT_TRUE(file.contains(real)) << marked;
        file.replace(real, QByteArray("<real>") + unstorable + "</real>");
    }
    writeFile(package / "snapshotSettings.json", file);

    testing::CapturedLog log(wren::LogLevel::error);
    auto loaded = quietDocument();
    ASSERT_TRUE(loaded->load(package));
    const SnapshotAttributes look = *loaded->snapshotSettings().snapshotAttributes;
    ASSERT_EQ(look.annotationsAttributes.annotations.size(), 1u);
    EXPECT_EQ(look.annotationsAttributes.annotations[0].type, AnnotationType::line);
    EXPECT_EQ(look.overlayAttributes.outerShape.rect(), wren::Rect(0, 0, 333.5, 200));
    ASSERT_EQ(look.overlayAttributes.innerShapes.size(), 1u);
    EXPECT_EQ(look.overlayAttributes.innerShapes[0].rect(), wren::Rect(20, 20, 30, 30));
    const std::vector<std::string> lines = log.errors();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("annotation 1 (text) left out"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("annotation 2 (rectangle) left out"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("1 overlay inner shape(s) left out"), std::string::npos) << lines[2];
    const auto leftOut = loaded->takeSettingsLeftOut();
    ASSERT_TRUE(leftOut) << "for the editor to tell";
    EXPECT_EQ(leftOut->nonFiniteAnnotations, 2);
    EXPECT_EQ(leftOut->nonFiniteOverlayShapes, 1);
    EXPECT_EQ(leftOut->overlongAnnotationTexts, 0);
    EXPECT_FALSE(loaded->takeSettingsLeftOut()) << "told once";
    EXPECT_TRUE(loaded->save(package)) << "the document saves again";

    // An outer shape that is no number is no outer shape.
    file = readFile(package / "snapshotSettings.json");
    ASSERT_TRUE(file.contains("<real>333.5</real>"));
    file.replace("<real>333.5</real>", "<real>inf</real>");
    writeFile(package / "snapshotSettings.json", file);
    // Sets the URL and does not call load, so the same clean-up is checked on the path where
    // settings are read on first use.
    auto again = quietDocument();
    again->setDocumentUrl(package);
    EXPECT_EQ(again->snapshotSettings().snapshotAttributes->overlayAttributes.outerShape.rect(), wren::Rect());
    const auto outer = again->takeSettingsLeftOut();
    ASSERT_TRUE(outer) << "settings read on first use are told too";
    EXPECT_EQ(outer->nonFiniteOverlayShapes, 1);
    EXPECT_TRUE(again->save(package));
    // The release makes the next call read the saved file again. Without it the held look would be
    // returned and the check below would pass without testing the file.
    again->releaseLoadedState();
    again->snapshotSettings();
    EXPECT_FALSE(again->takeSettingsLeftOut()) << "nothing left out of the saved package";
}

// A text that no editor makes, megabytes long, froze the window while it was laid out and was
// then dropped without a word by the renderer: it is left out at load, and logged.
TEST_F(CorvaneDocumentPackageTest, AnnotationTextsLongerThanAnAnnotationHoldsAreLeftOutAtLoad)
{
    const auto saved = savedTextDocument(QStringLiteral("x"));
    SnapshotSettings settings = saved->snapshotSettings();
    AnnotationAttributes label;
    label.type = AnnotationType::text;
    label.values = {0.5, 0.5};
    label.text = std::string(std::size_t(maximumAnnotationTextLength), 'a');
    AnnotationAttributes overlong = label;
    overlong.text = std::string(std::size_t(maximumAnnotationTextLength - 1), 'b') + "\u00e9\u00e9"; // one unit over, in more bytes
    // The overlong text comes first, so the log names annotation 0, and the label that stays moves
    // from position 1 to 0.
    settings.snapshotAttributes->annotationsAttributes.annotations = {overlong, label};
    saved->setSnapshotSettings(settings);
    ASSERT_TRUE(saved->save(package));

    testing::CapturedLog log(wren::LogLevel::error);
    auto loaded = quietDocument();
    ASSERT_TRUE(loaded->load(package));
    const SnapshotSettings look = loaded->snapshotSettings();
    const auto& annotations = look.snapshotAttributes->annotationsAttributes.annotations;
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_TRUE(annotations[0].text == label.text) << "a text of the longest length stays";
    ASSERT_EQ(log.errors().size(), 1u);
    // The text has 16383 plain letters and two accented ones, 16385 characters in all, one over
    // the limit of 16384. In UTF-8 it takes 16387 bytes, so the number logged shows that
    // characters are counted and not bytes.
    EXPECT_NE(log.errors()[0].find("annotation 0 left out: its text of 16385 characters"), std::string::npos)
        << log.errors()[0];
    const auto leftOut = loaded->takeSettingsLeftOut();
    ASSERT_TRUE(leftOut);
    EXPECT_EQ(leftOut->overlongAnnotationTexts, 1);
    EXPECT_EQ(leftOut->nonFiniteAnnotations, 0);
}

// Shows both sides of releasing. State that matches the package is dropped and read again on the
// next use, so changes made there by another document appear; content that was never saved must
// survive the release.
TEST_F(CorvaneDocumentPackageTest, ReleasedStateIsReadAgainButUnsavedContentStays)
{
    savedTextDocument(QStringLiteral("on disk"), "disk look");
    auto document = quietDocument();
    ASSERT_TRUE(document->load(package));
    document->releaseLoadedState();

    // A second document changes the package behind the first one's back. Had the release kept
    // anything, the first would still show "on disk" and "disk look".
    auto other = quietDocument();
    other->setDocumentUrl(package);
    other->setSnapshotSettings(SnapshotSettings());
    ASSERT_TRUE(other->setContent(QStringLiteral("changed on disk")));
    ASSERT_TRUE(other->save(package));
    EXPECT_EQ(document->contentData().text, QStringLiteral("changed on disk"));
    EXPECT_EQ(document->snapshotSettings().name, "");

    ASSERT_TRUE(document->setContent(QStringLiteral("unsaved")));
    document->releaseLoadedState();
    EXPECT_EQ(document->contentData().text, QStringLiteral("unsaved"));
}

// The signal must be sent even when the value stays the same. The first set goes from 0 to 1
// through the property system and the second sets 1 again, which makes two signals.
TEST(CorvaneDocumentTest, EverySetOfTheChangeCountIsTold)
{
    CorvaneDocument document;
    int told = 0;
    QObject::connect(&document, &CorvaneDocument::snapshotSettingsChangeCountChanged, [&told] { ++told; });
    // setProperty returns true only for a property declared on the class, so this also checks that
    // the count is declared and can be written by name.
    ASSERT_TRUE(document.setProperty("snapshotSettingsChangeCount", document.snapshotSettingsChangeCount() + 1));
    EXPECT_EQ(document.property("snapshotSettingsChangeCount").toLongLong(), 1);
    document.setSnapshotSettingsChangeCount(1);
    EXPECT_EQ(told, 2) << "a set that keeps the value is told too";
}

// Builds the expected look by a separate route, decoding the built-in "default" text directly, and
// compares both as JSON. The optional parts must be absent, so a new document carries nothing
// beyond that look and its id.
TEST(CorvaneDocumentTest, NewDocumentSettingsAreTheBuiltInLookWithAFreshIdentity)
{
    const SnapshotSettings first = CorvaneDocument::defaultSnapshotSettings();
    SnapshotSettings second = CorvaneDocument::defaultSnapshotSettings();
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.name, "");
    EXPECT_FALSE(first.presetBuiltInName);
    EXPECT_FALSE(first.themeAttributes);
    EXPECT_FALSE(first.animationAttributes || first.movieAttributes || first.logoAttibutes || first.thumbnail);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(QString::fromStdString(first.id))
                    .hasMatch())
        << first.id;

    // The look is the built-in table's "default" entry, decoded on its own.
    const std::optional<std::string> defaultText = BuiltInSnapshotAttributes::jsonText("default");
    ASSERT_TRUE(defaultText);
    const auto decoded = decodeJsonText<SnapshotAttributes>(*defaultText);
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(first.snapshotAttributes);
    EXPECT_EQ(jsonString(*first.snapshotAttributes), jsonString(*decoded));

    // With the ids made equal, any other difference between the two calls would show in the
    // property list text.
    second.id = first.id;
    EXPECT_EQ(second.propertyList().value(), first.propertyList().value()) << "two calls differ in their id alone";
}

} // namespace
} // namespace corvane
