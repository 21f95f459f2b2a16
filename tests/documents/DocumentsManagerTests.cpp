#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/PackageCreationDate.h"

#include "Corvane/services/AppConfig.h"
#include "platform/system/DefaultsStore.h"
#include "platform/system/WorkPools.h"
#include "tests/documents/TemporaryDocumentsFolder.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PresentedErrors.h"
#include "tests/support/TemporaryXdgHomes.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <expected>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Document = DocumentsManager::Document;
using namespace std::chrono_literals;

CreationDate day(int n) { return CreationDate(std::chrono::hours(24 * n)); }

std::shared_ptr<CorvaneDocument> quietDocument()
{
    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    return document;
}

// A real package holding a text and a settings record of that name.
void writePackage(const fs::path& package, const QString& text, const std::string& name = "look")
{
    auto document = quietDocument();
    SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
    settings.name = name;
    document->setSnapshotSettings(settings);
    ASSERT_TRUE(document->setContent(text));
    ASSERT_TRUE(document->save(package));
}

ino_t inode(const fs::path& file)
{
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

bool isListed(const DocumentsManager& manager, const Document& document)
{
    return std::ranges::find(manager.documents(), document) != manager.documents().end();
}

// Records what it is told and may act on it, as the main view does.
class Listener : public QObject, public DocumentManagerDelegateProtocol {
public:
    std::vector<std::string> calls;
    std::function<void(DocumentsManager&, const Document&)> onWillBeRemoved;
    std::function<void(DocumentsManager&)> onListDidChange;

    void documentWillBeRemoved(DocumentsManager& manager, const Document& document) override
    {
        calls.push_back(isListed(manager, document) ? "willBeRemoved(listed)" : "willBeRemoved(unlisted)");
        if (onWillBeRemoved) onWillBeRemoved(manager, document);
    }
    void documentDidClose(DocumentsManager& manager, const Document& document) override
    {
        calls.push_back(isListed(manager, document) ? "didClose(listed)" : "didClose(unlisted)");
    }
    void documentsListDidChange(DocumentsManager& manager) override
    {
        calls.push_back("listDidChange");
        if (onListDidChange) onListDidChange(manager);
    }
};

class DocumentsManagerTest : public ::testing::Test, protected testing::TemporaryDocumentsFolder {
protected:

    fs::path package(const std::string& relative, CreationDate created)
    {
        const auto path = folder / relative;
        dates[path.filename().string()] = created;
        writePackage(path, QString::fromStdString(relative));
        return path;
    }

    static std::vector<fs::path> urls(const DocumentsManager& manager)
    {
        std::vector<fs::path> paths;
        for (const auto& document : manager.documents()) paths.push_back(document->documentUrl().value_or(""));
        return paths;
    }
};

TEST_F(DocumentsManagerTest, ListsNewestFirstAndKeepsTheWalkOrderOfEqualDates)
{
    const auto oldest = package("Oldest.corvaneSnapshot", day(1));
    const auto newest = package("Newest.corvaneSnapshot", day(9));
    std::vector<fs::path> ties;
    for (const char* name : {"T1.corvaneSnapshot", "T2.corvaneSnapshot", "T3.corvaneSnapshot", "T4.corvaneSnapshot"})
        ties.push_back(package(name, day(5)));

    // The tied packages in the order the folder gives them.
    std::vector<fs::path> walked;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (std::ranges::find(ties, entry.path()) != ties.end()) walked.push_back(entry.path());

    DocumentsManager manager(services());
    std::vector<fs::path> expected{newest};
    expected.insert(expected.end(), walked.begin(), walked.end());
    expected.push_back(oldest);
    EXPECT_EQ(urls(manager), expected);
}

TEST_F(DocumentsManagerTest, TheWalkFindsNestedPackagesOnly)
{
    const auto nested = package("Sub/Deeper/Nested.corvaneSnapshot", day(2));
    const auto top = package("Top.corvaneSnapshot", day(3));
    package("Plain.folder", day(4));                           // a whole package under another extension
    package("Undated.corvaneSnapshot", day(5));
    dates.erase("Undated.corvaneSnapshot");                     // no creation date: not listed
    std::ofstream(folder / "File.corvaneSnapshot") << "a file"; // not a folder
    dates["File.corvaneSnapshot"] = day(6);

    DocumentsManager manager(services());
    EXPECT_EQ(urls(manager), (std::vector<fs::path>{top, nested}));
}

TEST_F(DocumentsManagerTest, ACorruptPackageIsSkippedWithOneErrorEntry)
{
    const auto good = package("Good.corvaneSnapshot", day(1));
    const auto bad = package("Bad.corvaneSnapshot", day(2));
    std::ofstream(bad / "content.data", std::ios::trunc) << "garbage";
    testing::CapturedLog log(wren::LogLevel::error);

    DocumentsManager manager(services());
    EXPECT_EQ(urls(manager), std::vector<fs::path>{good});
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.errors()[0].starts_with("loadDocuments():120 error : ")) << log.errors()[0];
}

// One bad number in the settings, or settings that do not decode at all, hid the movie and its
// edits from the list with only a log line: the package is listed, and what could not be read is
// left out when it opens, with the notice.
TEST_F(DocumentsManagerTest, APackageWhoseSettingsDoNotDecodeIsListed)
{
    const auto broken = package("Broken.corvaneSnapshot", day(2));
    std::ofstream(broken / "snapshotSettings.json", std::ios::trunc) << "<plist>";
    const auto scaled = package("Scaled.corvaneSnapshot", day(1));
    auto withEffects = SnapshotSettings::read(scaled / "snapshotSettings.json").value();
    MovieAttributes movie;
    EffectAttributes zoom;
    zoom.effectName = "zoom";
    zoom.duration = {5, 1};
    EffectAttributes unscaled = zoom;
    unscaled.effectName = "focus";
    unscaled.startTime = {1, 7919}; // marked, for the file
    movie.effects = {zoom, unscaled};
    withEffects.movieAttributes = movie;
    ASSERT_TRUE(withEffects.write(scaled / "snapshotSettings.json"));
    std::string xml;
    std::getline(std::ifstream(scaled / "snapshotSettings.json"), xml, '\0');
    const std::string marked = "<integer>7919</integer>";
    ASSERT_NE(xml.find(marked), std::string::npos);
    xml.replace(xml.find(marked), marked.size(), "<integer>0</integer>");
    std::ofstream(scaled / "snapshotSettings.json", std::ios::trunc) << xml;

    testing::CapturedLog log(wren::LogLevel::error);
    // Reading a package for the list decodes no settings: that is done for the log on the pool.
    EXPECT_TRUE(CorvaneDocument::readListedPackage(broken));
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    DocumentsManager manager(services());
    EXPECT_EQ(urls(manager), (std::vector<fs::path>{broken, scaled}));
    waitForWorkPools(std::chrono::minutes(1));
    ASSERT_EQ(log.errors().size(), 1u) << "only the settings that give the default look are told";
    EXPECT_NE(log.errors()[0].find(broken.string() + " is listed: settings left out, the default look is used: "),
              std::string::npos)
        << log.errors()[0];

    const Document& opened = manager.documents()[1];
    ASSERT_TRUE(opened->snapshotSettings().movieAttributes);
    ASSERT_EQ(opened->snapshotSettings().movieAttributes->effects.size(), 1u);
    EXPECT_EQ(opened->snapshotSettings().movieAttributes->effects[0].effectName, "zoom");
    const auto leftOut = opened->takeSettingsLeftOut();
    ASSERT_TRUE(leftOut);
    EXPECT_EQ(leftOut->unreadableItems, 1);
    EXPECT_TRUE(manager.documents()[0]->snapshotSettings().snapshotAttributes);
    EXPECT_TRUE(manager.documents()[0]->takeSettingsLeftOut()->unreadableSettings);
}

// Settings too large to read at once (a movie of many effects) are decoded once, when the document
// is read to be shown, and told then: not a second time by the listing, which would hold seconds
// and hundreds of megabytes of the pool for it at every start.
TEST_F(DocumentsManagerTest, ALargePackagesSettingsAreDecodedOnlyWhenRead)
{
    const auto large = package("Large.corvaneSnapshot", day(1));
    std::ofstream(large / "snapshotSettings.json", std::ios::trunc) << "<plist>" << std::string(400 * 1024, ' ');
    testing::CapturedLog log(wren::LogLevel::error);
    DocumentsManager manager(services());
    ASSERT_EQ(urls(manager), std::vector<fs::path>{large});
    waitForWorkPools(std::chrono::minutes(1));
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();

    const Document& listed = manager.documents()[0];
    EXPECT_FALSE(listed->settingsReadyToShow());
    EXPECT_TRUE(listed->snapshotSettings().snapshotAttributes) << "the default look";
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(large.string() + ": settings left out, the default look is used"), std::string::npos)
        << log.errors()[0];
}

// Enough packages to be read side by side on the thread pool: the list, its order, the thumbnails
// and the error entries are those of reading them one by one.
TEST_F(DocumentsManagerTest, AFolderReadSideBySideListsLikeOneByOne)
{
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));

    std::vector<fs::path> good;
    int bad = 0;
    for (int index = 0; index < 48; ++index) {
        const auto path = package("P" + std::to_string(index) + ".corvaneSnapshot", day(100 - index));
        switch (index % 6) {
        case 1: std::ofstream(path / "content.data", std::ios::trunc) << "garbage"; break;
        case 3: fs::remove(path / "snapshotSettings.json"); break;
        case 5: fs::remove(path / "content.data"); break;
        default: good.push_back(path);
        }
        if (index % 2 == 1) ++bad;
        if (index % 4 == 0) writeThumbnailPngData(png, path);
    }
    testing::CapturedLog log(wren::LogLevel::error);

    DocumentsManager manager(services());
    EXPECT_EQ(urls(manager), good);
    EXPECT_EQ(log.errors().size(), static_cast<std::size_t>(bad));
    for (const auto& document : manager.documents()) {
        const bool hasThumbnail = std::stoi(document->documentUrl()->stem().string().substr(1)) % 4 == 0;
        EXPECT_EQ(document->thumnailPngData(), hasThumbnail ? std::optional(png) : std::nullopt);
    }
}

TEST_F(DocumentsManagerTest, ListedDocumentsReadTheirSettingsAndContentFromThePackageOnUse)
{
    const auto path = package("A.corvaneSnapshot", day(1));
    DocumentsManager manager(services());
    ASSERT_EQ(manager.documents().size(), 1u);

    // Replaced on disk after listing: a document that kept what it loaded would not see it.
    writePackage(path, QStringLiteral("rewritten"), "other look");
    const auto& document = manager.documents().front();
    EXPECT_EQ(document->snapshotSettings().name, "other look");
    EXPECT_EQ(document->contentData().text, QStringLiteral("rewritten"));
}

TEST_F(DocumentsManagerTest, AnEmptyOrMissingFolderGivesAnEmptyList)
{
    EXPECT_TRUE(DocumentsManager(services()).documents().empty());
    fs::remove_all(folder);
    EXPECT_TRUE(DocumentsManager(services()).documents().empty());
}

TEST_F(DocumentsManagerTest, NewDocumentsGoInFrontWithAPackageLocationAndNothingOnDisk)
{
    DocumentsManager manager(services());
    Listener listener;
    manager.setDelegate(mainViewControllerDelegateKey, &listener);

    const auto first = manager.newDocument();
    const auto second = manager.newDocument();
    EXPECT_EQ(manager.documents(), (std::vector<Document>{second, first}));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"listDidChange", "listDidChange"}));

    const QRegularExpression upperUuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    for (const auto& document : {first, second}) {
        ASSERT_TRUE(document->documentUrl());
        EXPECT_EQ(document->documentUrl()->parent_path(), folder);
        EXPECT_EQ(document->documentUrl()->extension(), ".corvaneSnapshot");
        EXPECT_TRUE(upperUuid.match(QString::fromStdString(document->documentUrl()->stem().string())).hasMatch());
    }
    EXPECT_NE(first->documentUrl(), second->documentUrl());
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(DocumentsManagerTest, SaveAdoptsAtTheEndAndWritesOnlyADocumentWithoutUrl)
{
    package("Listed.corvaneSnapshot", day(1));
    DocumentsManager manager(services());
    Listener listener;
    manager.setDelegate(mainViewControllerDelegateKey, &listener);

    auto scripted = quietDocument();
    ASSERT_TRUE(scripted->setContent(QStringLiteral("scripted")));
    ASSERT_TRUE(manager.save(scripted));
    ASSERT_TRUE(scripted->documentUrl());
    EXPECT_EQ(scripted->documentUrl()->parent_path(), folder);
    EXPECT_TRUE(fs::exists(*scripted->documentUrl() / "content.data"));
    EXPECT_EQ(manager.documents().back(), scripted);
    EXPECT_EQ(listener.calls.size(), 1u);

    // Again: already listed and placed, so nothing is written and nobody is told.
    const ino_t settings = inode(*scripted->documentUrl() / "snapshotSettings.json");
    ASSERT_TRUE(manager.save(scripted));
    EXPECT_EQ(inode(*scripted->documentUrl() / "snapshotSettings.json"), settings);
    EXPECT_EQ(manager.documents().size(), 2u);
    EXPECT_EQ(listener.calls.size(), 1u);

    // An unlisted document with a URL where no package stands (removed from outside, say) is
    // written there, in place, and listed.
    auto placed = quietDocument();
    placed->setDocumentUrl(folder / "Elsewhere.corvaneSnapshot");
    ASSERT_TRUE(manager.save(placed));
    EXPECT_EQ(manager.documents().back(), placed);
    EXPECT_TRUE(fs::exists(folder / "Elsewhere.corvaneSnapshot" / "snapshotSettings.json"));
    EXPECT_EQ(listener.calls.size(), 2u);
}

// A save in the background answers once the package is written. Saves of a new document asked
// for before the first has ended go into one package; a document removed before its first package
// is written is never listed, and that package goes; a failed write is answered as a failure.
TEST_F(DocumentsManagerTest, SavesInTheBackgroundListOnceWrittenAndKeepOnePackage)
{
    DocumentsManager manager(services());
    auto document = quietDocument();
    ASSERT_TRUE(document->setContent(QStringLiteral("background")));
    std::vector<std::expected<void, CorvaneDocumentError>> answers;
    const auto answer = [&answers](std::expected<void, CorvaneDocumentError> saved) { answers.push_back(saved); };
    manager.saveInBackground(document, answer);
    ASSERT_TRUE(document->setContent(QStringLiteral("changed meanwhile")));
    manager.saveInBackground(document, answer);
    EXPECT_FALSE(document->documentUrl()) << "not saved before it is written";
    EXPECT_TRUE(manager.documents().empty());
    ASSERT_TRUE(testing::waitFor([&] { return answers.size() == 2; }, 20000));
    EXPECT_TRUE(answers[0] && answers[1]);
    EXPECT_EQ(manager.documents(), std::vector<Document>{document});
    ASSERT_TRUE(document->documentUrl());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_FALSE(document->hasUnsavedChanges());
    auto loaded = quietDocument();
    ASSERT_TRUE(loaded->load(*document->documentUrl()));
    EXPECT_EQ(loaded->contentData().text, QStringLiteral("changed meanwhile"));

    auto removed = quietDocument();
    ASSERT_TRUE(removed->setContent(QStringLiteral("removed")));
    manager.saveInBackground(removed, answer);
    manager.remove(removed);
    ASSERT_TRUE(testing::waitFor([&] { return answers.size() == 3; }, 20000));
    EXPECT_FALSE(removed->documentUrl());
    EXPECT_EQ(manager.documents(), std::vector<Document>{document});
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "its package went";

    // A listed document removed while a later save of it is written stays removed.
    ASSERT_TRUE(document->setContent(QStringLiteral("changed once listed")));
    manager.saveInBackground(document, answer);
    manager.remove(document);
    ASSERT_TRUE(testing::waitFor([&] { return answers.size() == 4; }, 20000));
    EXPECT_TRUE(manager.documents().empty());

    fs::remove_all(folder);
    std::ofstream(folder) << "in the way";
    auto refused = quietDocument();
    ASSERT_TRUE(refused->setContent(QStringLiteral("refused")));
    manager.saveInBackground(refused, answer);
    ASSERT_TRUE(testing::waitFor([&] { return answers.size() == 5; }, 20000));
    EXPECT_FALSE(answers[4]);
    EXPECT_FALSE(refused->documentUrl());
    EXPECT_TRUE(manager.documents().empty());
}

// A script lets its document go as soon as it deletes it, while the document's first package may
// still be on its way: the save is answered all the same, and that package goes.
TEST_F(DocumentsManagerTest, ADocumentDeletedAndLetGoWhileItsFirstPackageIsWrittenLeavesNoPackage)
{
    DocumentsManager manager(services());
    auto document = quietDocument();
    ASSERT_TRUE(document->setContent(QStringLiteral("deleted")));
    std::optional<std::expected<void, CorvaneDocumentError>> answer;
    manager.saveInBackground(document, [&answer](std::expected<void, CorvaneDocumentError> saved) { answer = saved; });
    manager.remove(document);
    document.reset();

    ASSERT_TRUE(testing::waitFor([&] { return answer.has_value(); }, 20000)) << "the save was never answered";
    EXPECT_TRUE(*answer);
    EXPECT_TRUE(manager.documents().empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0) << "its package went";
}

// A document that everyone let go while its save was written still has its caller answered: a
// script's command waiting on it is not left without an answer.
TEST_F(DocumentsManagerTest, ASaveOfADocumentLetGoMeanwhileIsStillAnswered)
{
    DocumentsManager manager(services());
    std::optional<std::expected<void, CorvaneDocumentError>> answered;
    auto document = quietDocument();
    ASSERT_TRUE(document->setContent(QStringLiteral("let go")));
    manager.saveInBackground(document,
                             [&answered](std::expected<void, CorvaneDocumentError> saved) { answered = saved; });
    document.reset();
    ASSERT_TRUE(testing::waitFor([&] { return answered.has_value(); }, 20000)) << "the save was never answered";
    EXPECT_TRUE(*answered) << "its package was written";
    EXPECT_TRUE(manager.documents().empty()) << "there is no document to list";
}

// A failed write leaves nothing that says "saved": no location, no listing. Every later save
// writes again, and fails again while the folder refuses, until one succeeds.
TEST_F(DocumentsManagerTest, AFailedWriteIsPassedOnLeavesNothingSavedAndIsTriedAgain)
{
    const fs::path inTheWay = fs::path(temporary.path().toStdString()) / "NotAFolder";
    std::ofstream(inTheWay) << "in the way";
    folder = inTheWay / "Documents";
    DocumentsManager manager(services());
    Listener listener;
    manager.setDelegate(mainViewControllerDelegateKey, &listener);

    auto document = quietDocument();
    ASSERT_TRUE(document->setContent(QStringLiteral("text")));
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(manager.save(document));
        EXPECT_FALSE(document->documentUrl());
        EXPECT_TRUE(manager.documents().empty());
        EXPECT_TRUE(listener.calls.empty());
    }

    fs::remove(inTheWay);
    ASSERT_TRUE(manager.save(document));
    ASSERT_TRUE(document->documentUrl());
    EXPECT_TRUE(fs::exists(*document->documentUrl() / "content.data"));
    EXPECT_EQ(manager.documents(), std::vector<Document>{document});

    // A listed document whose change is not on disk is written by the next save; a failure says so.
    ASSERT_TRUE(document->setContent(QStringLiteral("changed")));
    fs::remove(*document->documentUrl() / "content.data");
    fs::create_directories(*document->documentUrl() / "content.data");
    EXPECT_EQ(manager.save(document), std::unexpected(CorvaneDocumentError::cannotWrite));
    EXPECT_TRUE(document->hasUnsavedChanges());
    fs::remove(*document->documentUrl() / "content.data");
    ASSERT_TRUE(manager.save(document));
    EXPECT_FALSE(document->hasUnsavedChanges());
    auto loaded = quietDocument();
    ASSERT_TRUE(loaded->load(*document->documentUrl()));
    EXPECT_EQ(loaded->contentData().text, QStringLiteral("changed"));
    EXPECT_EQ(manager.documents().size(), 1u);
}

// Without a documents folder nothing is listed or placed anywhere else (a package in the
// temporary folder would be gone after a restart), and saving says so.
TEST_F(DocumentsManagerTest, WithoutADocumentsFolderNothingIsListedOrPlaced)
{
    auto withoutFolder = services();
    withoutFolder.documentsFolder = []() -> std::expected<fs::path, AppFolderError> {
        return std::unexpected(AppFolderError::cannotCreateFolder);
    };
    auto unsaved = quietDocument();
    ASSERT_TRUE(unsaved->setContent(QStringLiteral("text")));
    testing::CapturedLog log(wren::LogLevel::error);

    DocumentsManager manager(withoutFolder);
    EXPECT_TRUE(manager.documents().empty());
    const auto document = manager.newDocument();
    EXPECT_FALSE(document->documentUrl());
    EXPECT_EQ(manager.documents(), std::vector<Document>{document});

    EXPECT_EQ(manager.save(unsaved), std::unexpected(CorvaneDocumentError::cannotSave));
    EXPECT_FALSE(unsaved->documentUrl());
    EXPECT_EQ(manager.documents().size(), 1u);
    EXPECT_TRUE(log.errors().empty()) << "the folder's failure is reported where the folder is made";
}

// The same through the application's own folder: its failure is logged once for the whole run.
TEST_F(DocumentsManagerTest, AMissingApplicationDocumentsFolderIsReportedOnce)
{
    const std::string savedDataHome = std::getenv("XDG_DATA_HOME");
    const fs::path dataHome = fs::path(temporary.path().toStdString()) / "data";
    fs::create_directories(dataHome / "com.wrenfold.Corvane");
    std::ofstream(dataHome / "com.wrenfold.Corvane" / "Corvane Documents") << "in the way";
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ASSERT_TRUE(DefaultsStore::standard().removeObject(AppConfig::customApplicationSupportDirectoryKey));
    testing::CapturedLog log(wren::LogLevel::error);

    DocumentsManager manager;
    EXPECT_TRUE(manager.documents().empty());
    EXPECT_FALSE(manager.newDocument()->documentUrl());
    EXPECT_FALSE(manager.newDocument()->documentUrl());
    EXPECT_EQ(manager.save(quietDocument()), std::unexpected(CorvaneDocumentError::cannotSave));
    ::setenv("XDG_DATA_HOME", savedDataHome.c_str(), 1);

    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.errors()[0].starts_with("documentsDirectoryUrl:")) << log.errors()[0];
}

TEST_F(DocumentsManagerTest, RemoveDeletesTheListedPackageAndTellsInOrder)
{
    const auto path = package("A.corvaneSnapshot", day(1));
    DocumentsManager manager(services());
    Listener listener;
    manager.setDelegate(mainViewControllerDelegateKey, &listener);

    // Passed as an element of the list the call shrinks.
    manager.remove(manager.documents().front());
    EXPECT_TRUE(manager.documents().empty());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"willBeRemoved(listed)", "didClose(unlisted)", "listDidChange"}));
}

TEST_F(DocumentsManagerTest, RemoveOfUnlistedOrUnwrittenDocuments)
{
    const auto path = package("A.corvaneSnapshot", day(1));
    DocumentsManager manager(services());
    Listener listener;
    manager.setDelegate(mainViewControllerDelegateKey, &listener);

    auto stranger = quietDocument();
    stranger->setDocumentUrl(path);
    manager.remove(stranger);
    EXPECT_TRUE(fs::exists(path)) << "an unlisted document's package is not the manager's to delete";
    EXPECT_EQ(manager.documents().size(), 1u);
    EXPECT_TRUE(listener.calls.empty());

    const auto unwritten = manager.newDocument();
    listener.calls.clear();
    manager.remove(unwritten);
    EXPECT_FALSE(isListed(manager, unwritten));
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"willBeRemoved(listed)", "didClose(unlisted)", "listDidChange"}));
}

// Makes a folder refuse changes, also to the superuser (immutable), while it lives.
class LockedFolder {
public:
    explicit LockedFolder(const fs::path& folder) : folder_(folder)
    {
        ::chmod(folder.c_str(), 0555);
        setImmutable(true);
        const auto probe = folder / ".probe";
        locked_ = !std::ofstream(probe).is_open();
        if (!locked_) fs::remove(probe);
    }
    ~LockedFolder()
    {
        setImmutable(false);
        ::chmod(folder_.c_str(), 0755);
    }
    bool locked() const { return locked_; }

private:
    fs::path folder_;
    bool locked_ = false;

    void setImmutable(bool on)
    {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
};

// In a folder that refuses changes the package stays whole, and the user is told.
TEST_F(DocumentsManagerTest, AFailedDeletionIsLoggedShownAndChangesNothing)
{
    const auto path = package("Locked/A.corvaneSnapshot", day(1));
    const auto members = std::distance(fs::recursive_directory_iterator(path), fs::recursive_directory_iterator());
    DocumentsManager manager(services());
    Listener listener;
    manager.setDelegate(mainViewControllerDelegateKey, &listener);
    LockedFolder lock(folder / "Locked");
    if (!lock.locked()) GTEST_SKIP() << "this file system cannot lock a folder";
    testing::CapturedLog log(wren::LogLevel::error);
    testing::PresentedErrors presented;

    manager.remove(manager.documents().front());
    EXPECT_EQ(urls(manager), std::vector<fs::path>{path});
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(path), fs::recursive_directory_iterator()), members);
    EXPECT_TRUE(listener.calls.empty());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.errors()[0].starts_with("remove(document:):75 error : ")) << log.errors()[0];
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_NE(presented[0].description.find(path.string()), std::string::npos) << presented[0].description;
}

TEST_F(DocumentsManagerTest, AdjacentDocument)
{
    DocumentsManager manager(services());
    const auto c = manager.newDocument();
    const auto b = manager.newDocument();
    const auto a = manager.newDocument(); // list: a, b, c
    const struct {
        Document document;
        Document expected;
    } cases[] = {{a, b}, {b, a}, {c, b}, {quietDocument(), nullptr}};
    for (const auto& [document, expected] : cases) EXPECT_EQ(manager.adjacentDocument(document), expected);

    DocumentsManager single(services());
    const auto only = single.newDocument();
    EXPECT_EQ(single.adjacentDocument(only), nullptr);
}

TEST_F(DocumentsManagerTest, LastDocumentFollowsTheBookmark)
{
    const auto older = package("Older.corvaneSnapshot", day(1));
    const auto newer = package("Newer.corvaneSnapshot", day(2));
    const auto unlisted = package("Unlisted.corvaneSnapshot", day(3));
    dates.erase("Unlisted.corvaneSnapshot");
    DocumentsManager manager(services());
    ASSERT_EQ(manager.documents().size(), 2u);

    manager.setLastDocumentBookmark(std::nullopt);
    EXPECT_EQ(manager.lastDocument(), nullptr);

    manager.setLastDocumentBookmark(DocumentsManager::bookmarkData(older));
    EXPECT_EQ(manager.lastDocument(), manager.documents()[1]);
    EXPECT_EQ(DefaultsStore::standard().object("LastDocumentBookmark").value_or(QVariant()).toByteArray(),
              QByteArray::fromStdString(older.string()));

    manager.setLastDocumentBookmark(DocumentsManager::bookmarkData(unlisted));
    EXPECT_EQ(manager.lastDocument(), nullptr);

    // Its package gone: none, and the entry stays as it was.
    manager.setLastDocumentBookmark(DocumentsManager::bookmarkData(newer));
    fs::remove_all(newer);
    EXPECT_EQ(manager.lastDocument(), nullptr);
    EXPECT_EQ(manager.lastDocumentBookmark(), QByteArray::fromStdString(newer.string()));

    // No bookmark can be made of a package that is not there; the entry is left to the caller.
    EXPECT_EQ(DocumentsManager::bookmarkData(newer), std::nullopt);
    manager.setLastDocumentBookmark(std::nullopt);
}

TEST_F(DocumentsManagerTest, ListenersAreHeldWeaklyUnderTheirKeys)
{
    DocumentsManager manager(services());
    Listener replaced;
    Listener current;
    Listener browser;
    QObject notAListener;
    auto gone = std::make_unique<Listener>();
    manager.setDelegate(mainViewControllerDelegateKey, &replaced);
    manager.setDelegate(mainViewControllerDelegateKey, &current);
    manager.setDelegate(documentsViewControllerDelegateKey, &browser);
    manager.setDelegate("Gone", gone.get());
    manager.setDelegate("NotAListener", &notAListener);
    gone.reset();

    manager.newDocument();
    EXPECT_TRUE(replaced.calls.empty());
    EXPECT_EQ(current.calls.size(), 1u);
    EXPECT_EQ(browser.calls.size(), 1u);

    manager.removeDelegate(documentsViewControllerDelegateKey);
    manager.newDocument();
    EXPECT_EQ(current.calls.size(), 2u);
    EXPECT_EQ(browser.calls.size(), 1u);

    // One listener destroys another that is still to be told in the same walk.
    Listener first;
    auto later = std::make_unique<Listener>();
    first.onListDidChange = [&](DocumentsManager&) { later.reset(); };
    manager.setDelegate("A first", &first);
    manager.setDelegate("Z later", later.get());
    manager.newDocument();
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(current.calls.size(), 3u);
}

// The main view makes a new document when the list becomes empty, from inside the notification:
// the nested change is told too, and the outer walk still reaches every listener.
TEST_F(DocumentsManagerTest, AListenerMayChangeTheListFromInsideANotification)
{
    package("Only.corvaneSnapshot", day(1));
    DocumentsManager manager(services());
    Listener mainView;
    Listener browser;
    mainView.onListDidChange = [](DocumentsManager& m) {
        if (m.documents().empty()) m.newDocument();
    };
    manager.setDelegate(mainViewControllerDelegateKey, &mainView);
    manager.setDelegate(documentsViewControllerDelegateKey, &browser);

    manager.remove(manager.documents().front());
    ASSERT_EQ(manager.documents().size(), 1u);
    EXPECT_FALSE(fs::exists(*manager.documents().front()->documentUrl()));
    EXPECT_EQ(std::ranges::count(browser.calls, "listDidChange"), 2);
    EXPECT_EQ(std::ranges::count(mainView.calls, "listDidChange"), 2);
}

// A document made while another is being removed must not be the one dropped in its place.
TEST_F(DocumentsManagerTest, RemoveDropsTheRightDocumentWhenAListenerInsertsOne)
{
    package("A.corvaneSnapshot", day(1));
    DocumentsManager manager(services());
    const auto removed = manager.documents().front();
    Document inserted;
    Listener listener;
    listener.onWillBeRemoved = [&](DocumentsManager& m, const Document&) { inserted = m.newDocument(); };
    manager.setDelegate(mainViewControllerDelegateKey, &listener);

    manager.remove(removed);
    EXPECT_EQ(manager.documents(), std::vector<Document>{inserted});
}

// Saves replace members, which moves the folder's own times: the creation date must not follow.
TEST(PackageCreationDateTest, SavesDoNotMoveIt)
{
    QTemporaryDir temporary;
    const fs::path package = fs::path(temporary.path().toStdString()) / "A.corvaneSnapshot";
    const struct {
        const char* source;
        std::function<std::optional<CreationDate>(const fs::path&)> date;
    } sources[] = {{"birth time or first sight", &packageCreationDate}, {"first sight", &firstSightCreationDate}};
    for (const auto& [source, date] : sources) {
        SCOPED_TRACE(source);
        fs::remove_all(package);
        EXPECT_EQ(date(package), std::nullopt) << "no folder, no date";

        writePackage(package, QStringLiteral("one"));
        const auto created = date(package);
        ASSERT_TRUE(created);
        EXPECT_LE(*created, std::chrono::system_clock::now());
        std::this_thread::sleep_for(20ms);
        writePackage(package, QStringLiteral("two"));
        EXPECT_EQ(date(package), created);
    }
}

TEST(PackageCreationDateTest, FirstSightIsKeptInTheMarker)
{
    QTemporaryDir temporary;
    const fs::path package = fs::path(temporary.path().toStdString()) / "A.corvaneSnapshot";
    writePackage(package, QStringLiteral("one"));
    std::this_thread::sleep_for(20ms);
    std::ofstream(package / ".creationDate") << "1700000000123456789";
    EXPECT_EQ(firstSightCreationDate(package), CreationDate(std::chrono::duration_cast<CreationDate::duration>(
                                                   std::chrono::nanoseconds(1700000000123456789LL))));

    // An unreadable marker is replaced by the folder's earlier time, now (after the write above).
    std::ofstream(package / ".creationDate", std::ios::trunc) << "yesterday";
    const auto renewed = firstSightCreationDate(package);
    ASSERT_TRUE(renewed);
    EXPECT_GT(*renewed, CreationDate(std::chrono::seconds(1700000000)));
    std::this_thread::sleep_for(20ms);
    writePackage(package, QStringLiteral("two"));
    EXPECT_EQ(firstSightCreationDate(package), renewed);

    // A manager's walk does not list the marker, a file.
    DocumentsManagerServices services{.documentsFolder = [&]() -> std::expected<fs::path, AppFolderError> {
                                          return package.parent_path();
                                      },
                                      .creationDate = &firstSightCreationDate};
    EXPECT_EQ(DocumentsManager(services).documents().size(), 1u);
}

} // namespace
} // namespace corvane
