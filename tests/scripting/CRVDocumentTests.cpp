/*
 * Runs script snapshots through their commands: making one, giving it a look, saving, selecting
 * and exporting it. Each CRVDocument wraps a real document, and the tests check that document, the
 * manager's list, the packages on disk and a fake main window, not only the command's answer. Save
 * gives the document its package, Select saves first and then shows, and Export writes a picture
 * file. The failure tests check two things together: the error that reaches the script, and that
 * nothing on disk or in the list claims a success.
 */
#include "Corvane/scripting/CRVDocument.h"

#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/scripting/CRVSettings.h"
#include "Corvane/settings/SettingsObject.h"
#include "tests/commons/CommonsTestSupport.h"
#include "tests/scripting/ScriptingFixtures.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

#include <unistd.h>

namespace corvane {
namespace {

using Error = AppleScriptError::Error;
namespace fs = std::filesystem;

bool isUuidText(const QString& text)
{
    // \A and \z tie the pattern to the whole text, so nothing may stand before or after the id,
    // not even a line break at the end. Only capital hex digits match, in groups of 8, 4, 4, 4 and
    // 12.
    static const QRegularExpression uuid(QStringLiteral("\\A[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\z"));
    return uuid.match(text).hasMatch();
}

// Reads the look from the real document and not from the snapshot's settings object, so it tells
// what has been pushed to the document so far.
bool documentDrawsLogo(CRVDocument& snapshot)
{
    return snapshot.realDocument()->snapshotSettings().effectiveSnapshotAttributes().drawLogo;
}

TEST(CRVDocumentTest, ANewSnapshotHasItsOwnIdsNameLookAndUnlistedDocument)
{
    CRVDocument snapshot;
    CRVDocument other;
    EXPECT_EQ(snapshot.name, "Corvane Snapshot");
    EXPECT_TRUE(isUuidText(snapshot.id)) << snapshot.id.toStdString();
    EXPECT_TRUE(isUuidText(snapshot.settings()->id));
    EXPECT_NE(snapshot.id, snapshot.settings()->id);
    EXPECT_NE(snapshot.id, other.id);
    EXPECT_FALSE(snapshot.realDocument()->documentUrl());
    // The looks are compared by summary, against the built-in default made afresh, because the ids
    // of two looks are expected to differ.
    EXPECT_EQ(testing::lookSummary(snapshot.realDocument()->snapshotSettings()),
              testing::lookSummary(SnapshotSettings::makeBuiltInDefault()));
}

TEST(CRVDocumentTest, ALookReachesTheDocumentOnlyWhenTheSettingsAreSet)
{
    CRVDocument snapshot;
    // The starting value is read instead of assumed, so the test holds whichever way the default
    // look has its logo.
    const bool initially = documentDrawsLogo(snapshot);
    const qint64 changes = snapshot.realDocument()->snapshotSettingsChangeCount();

    snapshot.settings()->settingsObject().setDrawLogo(!initially);
    EXPECT_EQ(documentDrawsLogo(snapshot), initially) << "a change of the settings object alone";
    EXPECT_EQ(snapshot.realDocument()->snapshotSettingsChangeCount(), changes);

    // The same object again: its values now are pushed, and the editor is told.
    snapshot.setSettings(snapshot.settings());
    EXPECT_EQ(documentDrawsLogo(snapshot), !initially);
    EXPECT_EQ(snapshot.realDocument()->snapshotSettingsChangeCount(), changes + 1);

    // A fresh CRVSettings has the default look, so setting it takes the document's logo back to
    // where it began. The snapshot must also hand out this very object from now on, which the
    // pointer comparison checks.
    auto other = std::make_shared<CRVSettings>();
    snapshot.setSettings(other);
    EXPECT_EQ(snapshot.settings(), other);
    EXPECT_EQ(documentDrawsLogo(snapshot), initially);
}

TEST(CRVDocumentTest, SavingTwiceWritesOnePackageAndListsItOnce)
{
    testing::TemporaryDocuments documents;
    CRVDocument snapshot;
    ASSERT_TRUE(snapshot.save(documents.manager));
    ASSERT_TRUE(snapshot.save(documents.manager));
    // The second save must find the document already listed and its package already there, instead
    // of adding another of either.
    EXPECT_EQ(documents.manager.documents(), std::vector{snapshot.realDocument()});
    EXPECT_EQ(documents.packages().size(), 1u);
}

TEST(CRVDocumentTest, SelectSavesAndThenShowsTheDocumentOrReportsThatNothingCanShowIt)
{
    testing::TemporaryDocuments documents;
    testing::FakeMainWindow window;
    CRVDocument shown;
    ASSERT_TRUE(shown.select(documents.manager, &window));
    EXPECT_EQ(window.shown, std::vector{shown.realDocument()});

    // The same window now stands for one that exists but cannot show anything; the null pointer
    // below is the other way to have nowhere. Each has its own reason text, under the same error
    // case.
    window.hasEditor = false;
    const std::pair<ScriptedMainWindow*, const char*> nowheres[] = {
        {&window, "The main window has no editor to show the snapshot in."},
        {nullptr, "There is no main window to show the snapshot in."}};
    for (const auto& [nowhere, reason] : nowheres) {
        CRVDocument snapshot;
        const auto selected = snapshot.select(documents.manager, nowhere);
        ASSERT_FALSE(selected);
        EXPECT_EQ(selected.error(), (AppleScriptError{Error::unableToProcess, reason}));
        // Select saves before it looks for a place to show the snapshot, so the package exists
        // although the command answers with an error.
        EXPECT_TRUE(snapshot.realDocument()->documentUrl()) << "saved all the same";
    }
    // One document that was shown and two that could not be: all three were saved and stay listed.
    EXPECT_EQ(documents.manager.documents().size(), 3u);
}

// A save the documents folder refuses (a full disk, as a read-only folder would) leaves nothing
// that says "saved": the snapshot has no package and is not listed or shown. Every later Save or
// Select writes again and fails again, until the folder takes it.
TEST(CRVDocumentTest, AFailedSaveIsTriedAgainByEveryLaterSaveOrSelect)
{
    for (const bool select : {false, true}) {
        SCOPED_TRACE(select ? "select" : "save");
        testing::TemporaryDocuments documents;
        testing::FakeMainWindow window;
        CRVDocument snapshot;
        // Both halves of the test go through this one command, so the attempts that fail and the
        // one that succeeds act on the same snapshot, manager and window.
        const auto command = [&] {
            return select ? snapshot.select(documents.manager, &window) : snapshot.save(documents.manager);
        };
        {
            // The limit lasts as long as this block, so the command after it meets a folder that
            // takes files again. Moving that command inside would make it fail like the two
            // attempts before it.
            wren::test::FileSizeLimit full(0);
            testing::CapturedLog log(wren::LogLevel::error);
            // Two attempts are needed: the second shows that the first failure was not remembered
            // as a save, which would let the command answer success without writing.
            for (int attempt = 0; attempt < 2; ++attempt) {
                SCOPED_TRACE(attempt);
                const auto result = command();
                ASSERT_FALSE(result);
                EXPECT_EQ(result.error().number(), 5) << result.error().text();
                EXPECT_FALSE(snapshot.realDocument()->documentUrl());
                EXPECT_TRUE(documents.manager.documents().empty());
                // For Select this shows that a failed save stops the command before the window is
                // asked to show anything.
                EXPECT_TRUE(window.shown.empty());
                EXPECT_TRUE(documents.packages().empty());
            }
        }
        ASSERT_TRUE(command());
        ASSERT_TRUE(snapshot.realDocument()->documentUrl());
        EXPECT_EQ(documents.packages(), std::vector{*snapshot.realDocument()->documentUrl()});
        EXPECT_EQ(documents.manager.documents(), std::vector{snapshot.realDocument()});
        // Select ran three times but showed the document once, for the attempt that saved; Save
        // never shows anything.
        EXPECT_EQ(window.shown.size(), select ? 1u : 0u);
    }
}

// A script's Save or Select of `snapshot`, answered at once or from the background.
std::expected<void, AppleScriptError> saveOrSelect(CRVDocument& snapshot, testing::TemporaryDocuments& documents,
                                                   testing::FakeMainWindow& window, bool background, bool select)
{
    // Without `background` the command's own result is returned directly. Otherwise the answer
    // comes later through `done`, which stores it in `answer` for the wait below.
    if (!background) return select ? snapshot.select(documents.manager, &window) : snapshot.save(documents.manager);
    std::optional<std::expected<void, AppleScriptError>> answer;
    const auto done = [&](std::expected<void, AppleScriptError> result) { answer = std::move(result); };
    if (select)
        snapshot.selectLater(documents.manager, [&]() -> ScriptedMainWindow* { return &window; }, done);
    else
        snapshot.saveLater(documents.manager, done);
    // The wait ends as soon as an answer is stored. With none in time, the returned error is
    // Error::invalid, number 1, so a caller that expects a refusal with number 5 fails as well
    // instead of mistaking the silence for one.
    EXPECT_TRUE(testing::waitFor([&] { return answer.has_value(); }, 20000));
    return answer.value_or(std::unexpected(AppleScriptError{Error::invalid, "no answer"}));
}

// A package removed from outside after its save is written again by the next save or select, at
// once or in the background; one replaced by a file is left as it is, and the command says why.
TEST(CRVDocumentTest, APackageRemovedOrReplacedFromOutsideIsWrittenAgainOrRefused)
{
    // Four runs cover both ways of answering for both commands, each with its own folder, window
    // and snapshot, so that no run sees another's package.
    for (const bool background : {false, true}) {
        for (const bool select : {false, true}) {
            SCOPED_TRACE(std::string(background ? "in the background, " : "at once, ") + (select ? "select" : "save"));
            testing::TemporaryDocuments documents;
            testing::FakeMainWindow window;
            CRVDocument snapshot;
            const auto command = [&] { return saveOrSelect(snapshot, documents, window, background, select); };
            ASSERT_TRUE(command());
            // The path is copied before anything is removed, so the later steps act on the first
            // package's name and would notice a package written under another one.
            const fs::path package = *snapshot.realDocument()->documentUrl();

            fs::remove_all(package);
            ASSERT_TRUE(command());
            // A new document loads the package from disk, so the check does not depend on what the
            // snapshot still holds in memory.
            EXPECT_TRUE(CorvaneDocument().load(package)) << "written again, whole";

            fs::remove_all(package);
            // The package's name is now taken by a plain file with content that is not the
            // application's. The command must refuse here, because writing the package would
            // destroy that content.
            QFile outside(QString::fromStdString(package.string()));
            ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
            outside.write("the user's");
            outside.close();
            testing::CapturedLog log(wren::LogLevel::error);
            const auto refused = command();
            ASSERT_FALSE(refused);
            EXPECT_EQ(refused.error().number(), 5);
            // "Unable to process" is the default text of number 5, so any other text shows that a
            // message was given with the error.
            EXPECT_NE(refused.error().text(), "Unable to process") << "the reason reaches the script";
            ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
            // Reading the file back shows that the refusal came before anything was written to it.
            EXPECT_EQ(outside.readAll(), "the user's");
        }
    }
}

// A package folder left in place but emptied from outside holds nothing that lists: the next
// save or select writes it again whole, or refuses with the reason where it cannot (a link to an
// empty folder is never written through). A folder of mode 000 is written where the process may
// (root may), and refused where it may not.
TEST(CRVDocumentTest, APackageEmptiedFromOutsideIsWrittenAgainOrRefused)
{
    // Root is not held back by a folder's mode, so what the mode 000 case should expect depends on
    // who runs the tests.
    const bool mayWriteAnywhere = ::geteuid() == 0;
    const struct {
        const char* name;
        // Brings a saved package into the state under test. The second path lies beside the
        // package and is used by the link case alone, as the target of the link.
        std::function<void(const fs::path& package, const fs::path& elsewhere)> empty;
        bool writtenAgain;
    } cases[] = {
        {"content removed", [](const fs::path& package, const fs::path&) { fs::remove(package / "content.data"); },
         true},
        {"settings removed",
         [](const fs::path& package, const fs::path&) { fs::remove(package / "snapshotSettings.json"); }, true},
        {"both removed",
         [](const fs::path& package, const fs::path&) {
             fs::remove(package / "content.data");
             fs::remove(package / "snapshotSettings.json");
         },
         true},
        {"a link to an empty folder",
         [](const fs::path& package, const fs::path& elsewhere) {
             // The package's name becomes a link to an empty folder. Followed, it looks like an
             // emptied package, so only a check of the link itself can tell the two apart.
             fs::remove_all(package);
             fs::create_directory(elsewhere);
             fs::create_directory_symlink(elsewhere, package);
         },
         false},
        {"an empty folder of mode 000",
         [](const fs::path& package, const fs::path&) {
             // The whole folder is removed and made anew, since it must be empty before its mode
             // takes away the right to look inside.
             fs::remove_all(package);
             fs::create_directory(package);
             fs::permissions(package, fs::perms::none);
         },
         mayWriteAnywhere},
    };
    for (const auto& c : cases) {
        for (const bool background : {false, true}) {
            for (const bool select : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (background ? ", in the background, " : ", at once, ") +
                             (select ? "select" : "save"));
                testing::TemporaryDocuments documents;
                testing::FakeMainWindow window;
                CRVDocument snapshot;
                const auto command = [&] { return saveOrSelect(snapshot, documents, window, background, select); };
                ASSERT_TRUE(command());
                const fs::path package = *snapshot.realDocument()->documentUrl();
                const fs::path elsewhere = documents.folder() / "elsewhere";
                c.empty(package, elsewhere);

                testing::CapturedLog log(wren::LogLevel::error);
                const auto answered = command();
                if (c.writtenAgain) {
                    EXPECT_TRUE(answered) << answered.error().text();
                    // The check is whether the package can be listed from disk, which needs more
                    // than that the folder exists: the files taken away must be back.
                    EXPECT_TRUE(CorvaneDocument::readListedPackage(package)) << "listed at the next start";
                } else {
                    ASSERT_FALSE(answered);
                    EXPECT_EQ(answered.error().number(), 5);
                    EXPECT_NE(answered.error().text(), "Unable to process") << "the reason reaches the script";
                }
                // The forms that take an error code do not throw, so a package that cannot be
                // examined does not end the loop with an exception.
                std::error_code ec;
                if (fs::is_symlink(package, ec)) {
                    // The refusal alone would not show this: the files might have been written
                    // into the link's target before the command failed.
                    EXPECT_TRUE(fs::is_empty(elsewhere)) << "not written through";
                }
                // Gives the owner access again after the mode 000 case, so that the temporary
                // folder can be cleared away. For the other cases it does no harm, and an error is
                // ignored.
                fs::permissions(package, fs::perms::owner_all, ec);
            }
        }
    }
}

TEST(CRVDocumentTest, AFailedSaveIsLoggedAndReportedAsUnableToProcess)
{
    // No documents folder: a document cannot be given a package.
    DocumentsManager manager(DocumentsManagerServices{
        .documentsFolder = []() -> std::expected<fs::path, AppFolderError> {
            return std::unexpected(AppFolderError::cannotCreateFolder);
        },
        .creationDate = [](const fs::path&) -> std::optional<CreationDate> { return CreationDate(); }});
    // Each command is paired with the beginning of the log entry it must write. The function name
    // and number in it are part of what is checked, so a change to either has to be made here too.
    const struct {
        const char* function;
        std::function<std::expected<void, AppleScriptError>(CRVDocument&)> command;
    } commands[] = {
        {"handleSaveScriptCommand(_:):66 error : ", [&](CRVDocument& s) { return s.save(manager); }},
        {"handleSelectScriptCommand(_:):81 error : ", [&](CRVDocument& s) { return s.select(manager, nullptr); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.function);
        testing::CapturedLog log(wren::LogLevel::error);
        CRVDocument snapshot;
        const auto result = c.command(snapshot);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().number(), 5);
        EXPECT_NE(result.error().text(), "Unable to process") << "the reason reaches the script";
        // Select saves on its way, yet one failure must give a single entry, under Select's name
        // and not a second one under Save's.
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_TRUE(log.errors()[0].starts_with(c.function)) << log.errors()[0];
    }
}

// Gives each export test a snapshot that holds a line of text, so there is something to draw, and
// a folder of its own for the files written.
class CRVDocumentExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test's body from running, so no test writes to a
        // folder that was not made.
        ASSERT_TRUE(folder.isValid());
        (void)snapshot.realDocument()->setContent(QStringLiteral("print('hello')"));
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    static QByteArray contents(const QString& file)
    {
        QFile read(file);
        // A file that cannot be opened gives an empty array, which begins with no signature, so a
        // missing export fails the comparison instead of passing unseen.
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    CRVDocument snapshot;
};

TEST_F(CRVDocumentExportTest, OnlyTheExactTypeJpegWritesJpegWhateverTheFileIsCalled)
{
    // The eight bytes every PNG file begins with; the three below begin a JPEG file. Comparing
    // them tells what was written without relying on the file's name.
    const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    const QByteArray jpegSignature("\xff\xd8\xff", 3);
    // The pairs set name and type against each other: "c.jpg" with the type "JPEG" is written as
    // PNG because the type is compared with its case, and so is "e.jpeg", whose type is a number
    // and not a text. The last name has no extension, and its type alone decides.
    const struct {
        const char* file;
        QVariant fileType;
        const QByteArray& signature;
    } cases[] = {
        {"a.png", QVariant(), pngSignature},
        {"b.jpg", QStringLiteral("jpeg"), jpegSignature},
        {"c.jpg", QStringLiteral("JPEG"), pngSignature},
        {"d.png", QStringLiteral("png"), pngSignature},
        {"e.jpeg", QVariant(1), pngSignature},
        {"f", QStringLiteral("jpeg"), jpegSignature},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ScriptArguments arguments{{"File", QUrl::fromLocalFile(path(c.file))}};
        // An invalid QVariant stands for an argument that was not given, so the key is left out
        // instead of being passed with an empty value.
        if (c.fileType.isValid()) arguments.insert("FileType", c.fileType);
        ASSERT_TRUE(snapshot.exportTo(arguments));
        const QByteArray written = contents(path(c.file));
        EXPECT_TRUE(written.startsWith(c.signature));
        // The signature covers only the first bytes; decoding the file shows that a whole picture
        // follows them.
        EXPECT_FALSE(QImage::fromData(written).isNull());
    }
}

TEST_F(CRVDocumentExportTest, TheFileIsAFileUrlOrAnAbsolutePathAndNothingElse)
{
    const std::string notLocal = "The file is neither an absolute path nor a file: URL of this machine.";
    const std::string nul = "The file's name holds a NUL character (%00), which no file name can.";
    // The first three forms name the same kind of local file and succeed. Of the refused ones,
    // each reason tells the script what was wrong with its argument: absent, of the wrong type,
    // not local, or with a NUL in the name.
    const struct {
        const char* name;
        QVariant file;
        std::optional<std::string> refusal; // the reason, after "The export needs a file to write to. "
    } cases[] = {
        {"URL", QUrl::fromLocalFile(path("url.png")), std::nullopt},
        {"URL text", QUrl::fromLocalFile(path("text.png")).toString(), std::nullopt},
        {"absolute path", path("plain.png"), std::nullopt},
        {"missing", QVariant(), "No file is given."},
        {"relative path", QStringLiteral("relative.png"), notLocal},
        {"web address", QStringLiteral("https://example.com/a.png"), notLocal},
        {"web URL", QUrl(QStringLiteral("https://example.com/a.png")), notLocal},
        {"number", QVariant(5), "The file is given neither as a text nor as a URL."},
        // A NUL would end the name early: "nul.png%00.txt" must not write "nul.png".
        {"URL text with a NUL", QUrl::fromLocalFile(path("nul.png")).toString() + "%00.txt", nul},
        {"URL with a NUL", QUrl(QUrl::fromLocalFile(path("nul.png")).toString() + "%00.txt"), nul},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptArguments arguments;
        if (c.file.isValid()) arguments.insert("File", c.file);
        const auto exported = snapshot.exportTo(arguments);
        if (!c.refusal) {
            EXPECT_TRUE(exported);
        } else {
            ASSERT_FALSE(exported);
            // The whole error is compared, case and text, so a refusal for a different reason than
            // the table's counts as a failure.
            EXPECT_EQ(exported.error(),
                      (AppleScriptError{Error::invalid, "The export needs a file to write to. " + *c.refusal}));
        }
    }
    // A relative name would be taken from the current folder, so that is where a wrongly accepted
    // one would have left its file.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("relative.png")));
    // This is the name cut at the NUL, the file that would appear if the rest were dropped without
    // notice.
    EXPECT_FALSE(QFile::exists(path("nul.png")));
}

TEST_F(CRVDocumentExportTest, AFailedWriteIsLoggedAndLeavesTheDestinationAsItWas)
{
    testing::CapturedLog log(wren::LogLevel::error);
    // A folder that does not exist: nothing is written.
    auto exported = snapshot.exportTo({{"File", QUrl::fromLocalFile(path("missing/a.png"))}});
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error().number(), 5);
    // The text is the command's own sentence followed by the system's reason, so the script learns
    // both what failed and why.
    EXPECT_EQ(exported.error().text(), "The picture file could not be written. No such file or directory");
    // The missing folder must not be made on the way to a failed write.
    EXPECT_FALSE(QFile::exists(path("missing")));

    // A folder in the file's place cannot be replaced, and nothing is left beside it.
    ASSERT_TRUE(QDir(folder.path()).mkdir("taken.png"));
    exported = snapshot.exportTo({{"File", QUrl::fromLocalFile(path("taken.png"))}});
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error().number(), 5);
    EXPECT_EQ(exported.error().text(), "The picture file could not be written. Is a directory");
    EXPECT_TRUE(QFileInfo(path("taken.png")).isDir());
    // Hidden names are listed as well, so a temporary file left behind under a dotted name would
    // show up.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"taken.png"});

    // Two failed exports, one entry each; the log was opened before the first of them.
    ASSERT_EQ(log.errors().size(), 2u);
    for (const std::string& entry : log.errors())
        EXPECT_TRUE(entry.starts_with("handleExportScriptCommand(_:):136 error : ")) << entry;
}

// A saved snapshot whose settings file cannot be read any more holds the default look in place of
// its own: Export refuses rather than write a picture of a look that is not the snapshot's, and
// Select shows it but does not answer as if its look were shown.
TEST_F(CRVDocumentExportTest, ASnapshotWhoseLookCannotBeReadIsNotExportedAndItsSelectSaysSo)
{
    testing::TemporaryDocuments documents;
    testing::FakeMainWindow window;
    ASSERT_TRUE(snapshot.save(documents.manager));
    const auto& document = snapshot.realDocument();
    // Drops what the document holds in memory, so its look has to be read from the package again.
    // Without this the spoiled file would go unnoticed. The save must come first, or there would
    // be no package to read from.
    document->releaseLoadedState();
    // Makes the settings file one byte larger than the largest that is read. The file stays in
    // place, so the case is a look that cannot be read and not one that is missing.
    std::filesystem::resize_file(*document->documentUrl() / "snapshotSettings.json",
                                 SnapshotSettings::maximumFileBytes + 1);
    testing::CapturedLog log(wren::LogLevel::error);

    const auto exported = snapshot.exportTo({{"File", QUrl::fromLocalFile(path("unread.png"))}});
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error().error, Error::unableToProcess);
    EXPECT_TRUE(exported.error().text().starts_with("The snapshot's look could not be read, so it is not exported."))
        << exported.error().text();
    // Refusing must come before writing: a picture with the default look would pass for the
    // snapshot's own.
    EXPECT_FALSE(QFileInfo::exists(path("unread.png")));

    const auto selected = snapshot.select(documents.manager, &window);
    ASSERT_FALSE(selected);
    EXPECT_TRUE(selected.error().text().starts_with("The snapshot's look could not be read: it is shown with the default look."))
        << selected.error().text();
}

// A recording cannot be exported as a picture at all. The script gets number 5 with a reason of
// its own, but unlike a failed write this leaves no error in the log.
TEST_F(CRVDocumentExportTest, ARecordingHasNoStillToExportAndNothingIsLogged)
{
    (void)snapshot.realDocument()->setContent(MovieContent());
    testing::CapturedLog log(wren::LogLevel::all);
    const auto exported = snapshot.exportTo({{"File", QUrl::fromLocalFile(path("movie.png"))}});
    ASSERT_FALSE(exported);
    EXPECT_EQ(exported.error().number(), 5);
    EXPECT_EQ(exported.error().text(), "A recording has no still picture to export.");
    EXPECT_FALSE(QFile::exists(path("movie.png")));
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(CRVDocumentExportTest, ExportWritesTheLookLastSetNotTheSettingsObjectsLaterChanges)
{
    // Exports under the given name and gives the size of the picture read back. Each call uses a
    // new name, so a size can never come from an earlier export.
    auto exportedSize = [&](const char* name) {
        EXPECT_TRUE(snapshot.exportTo({{"File", QUrl::fromLocalFile(path(name))}}));
        return QImage(path(name)).size();
    };
    const QSize before = exportedSize("before.png");
    SettingsObject& look = snapshot.settings()->settingsObject();
    // More padding makes the picture larger, so its size alone tells which look was drawn:
    // unchanged while only the settings object has the 40 more, different once the settings are
    // set.
    look.setTextContentPadding(look.textContentPadding() + 40);
    EXPECT_EQ(exportedSize("changed.png"), before);
    snapshot.setSettings(snapshot.settings());
    EXPECT_NE(exportedSize("set.png"), before);
}

// A picture the editor let go is read back with the export's work, not on the GUI thread as the
// export is asked for: the largest takes seconds to decode. The document is left without it.
TEST_F(CRVDocumentExportTest, APictureLetGoIsReadBackWithTheWorkNotWhenTheExportIsAsked)
{
    // Random pixels hardly compress, which keeps the stored picture large enough to be read apart
    // from the document's other content. The fixed seed gives the same picture in each run.
    QImage picture(700, 500, QImage::Format_RGB32);
    QRandomGenerator grain(5);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, grain.generate() | 0xff000000u);
    testing::TemporaryDocuments documents;
    const auto& document = snapshot.realDocument();
    ASSERT_TRUE(document->setContent(picture));
    ASSERT_TRUE(snapshot.save(documents.manager));
    // Exported while the picture is still in memory, this is the reference for the export that has
    // to read it back.
    const QSize exported = [&] {
        EXPECT_TRUE(snapshot.exportTo({{"File", QUrl::fromLocalFile(path("held.png"))}}));
        return QImage(path("held.png")).size();
    }();
    // The picture now exists only in the package, so this must come after the save.
    document->releaseLoadedState();
    ASSERT_FALSE(document->contentReadyToShow()) << "the fixture must be large enough to be read apart";

    // Preparing checks the arguments and hands back the work without doing it. The check between
    // this and the call below is the point of the test: at that moment the picture must not have
    // been read.
    const auto work = snapshot.prepareExport({{"File", QUrl::fromLocalFile(path("read.png"))}});
    ASSERT_TRUE(work);
    EXPECT_FALSE(document->holdsContentData()) << "read on the GUI thread";
    ASSERT_TRUE((*work)());
    EXPECT_EQ(QImage(path("read.png")).size(), exported);
    // The two files must show the same pixels, so reading back loses nothing. The check after it
    // shows that the work did not put the picture into the document.
    EXPECT_EQ(QImage(path("read.png")), QImage(path("held.png")));
    EXPECT_FALSE(document->holdsContentData());
}

} // namespace
} // namespace corvane
