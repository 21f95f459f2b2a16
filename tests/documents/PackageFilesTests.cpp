// What a package folder may hold besides the program's own files: pipes, links, the leftovers of
// a crash, damaged members. None of it blocks, is written through, or goes without a word.
#include "Corvane/documents/CorvaneDocument.h"
#include "Corvane/documents/DocumentsManager.h"
#include "Corvane/documents/PackageCreationDate.h"
#include "Corvane/documents/PackageFiles.h"
#include "Corvane/settings/SnapshotSettings.h"
#include "platform/system/WorkPools.h"

#include "tests/documents/OneColourPng.h"
#include "tests/documents/TemporaryDocumentsFolder.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PresentedErrors.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::pngOf;

std::string fileBytes(const fs::path& file)
{
    std::ifstream input(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(input), {});
}

void putFile(const fs::path& file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void makePipe(const fs::path& file)
{
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
}

std::shared_ptr<CorvaneDocument> renderlessDocument()
{
    auto document = std::make_shared<CorvaneDocument>();
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(); });
    return document;
}

// Every file below a folder with its bytes, links as "-> target": what a test compares before
// and after.
std::map<std::string, std::string> filesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            files[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            files[name] = fileBytes(entry.path());
    }
    return files;
}

class PackageFilesTest : public ::testing::Test, protected testing::TemporaryDocumentsFolder {
protected:
    fs::path outside = fs::path(temporary.path().toStdString()) / "Elsewhere";

    void SetUp() override { fs::create_directories(outside); }

    // A saved text document under its own name, listed at the given day.
    fs::path package(const std::string& name, const QString& text = QStringLiteral("text"), int day = 1)
    {
        const fs::path path = folder / name;
        auto document = renderlessDocument();
        SnapshotSettings settings = CorvaneDocument::defaultSnapshotSettings();
        settings.name = name;
        document->setSnapshotSettings(settings);
        EXPECT_TRUE(document->setContent(text));
        EXPECT_TRUE(document->save(path));
        dates[name] = CreationDate(std::chrono::hours(24 * day));
        return path;
    }

    static std::vector<std::string> listedNames(const DocumentsManager& manager)
    {
        std::vector<std::string> names;
        for (const auto& document : manager.documents()) names.push_back(document->documentUrl()->filename().string());
        return names;
    }
};

// A pipe as any member is refused without opening it, and the refusal names the file; only the
// optional thumbnail leaves the document listed.
TEST_F(PackageFilesTest, PipesInAPackageAreRefusedWithoutBlocking)
{
    struct Case {
        const char* member;
        bool listed;
    };
    for (const Case& c : {Case{"thumbnail.png", true}, Case{"snapshotSettings.json", false},
                          Case{"content.data", false}}) {
        SCOPED_TRACE(c.member);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path path = package("A.corvaneSnapshot");
        makePipe(path / c.member);
        testing::CapturedLog log(wren::LogLevel::error);

        DocumentsManager manager(services());
        EXPECT_EQ(listedNames(manager).size(), c.listed ? 1u : 0u);
        EXPECT_TRUE(log.containsError(path.string())) << "the refusal names the package";
        if (c.listed) {
            // Shown, and rendered anew: the pipe is neither read nor written through.
            const auto& document = manager.documents().front();
            EXPECT_FALSE(document->thumnailPngData());
            EXPECT_FALSE(document->thumbnailImage().isNull()); // the application's icon
            EXPECT_TRUE(fs::is_fifo(path / c.member));
        }
    }
}

// The decoders open a recording's files themselves: a pipe among them is left out of the content
// they are given, and a pipe offered as media is not copied.
TEST_F(PackageFilesTest, PipesAsAssetsReachNoDecoder)
{
    const fs::path path = folder / "A.corvaneSnapshot";
    auto document = renderlessDocument();
    document->setDocumentUrl(path);
    const fs::path video = outside / "video.mov";
    const fs::path metadata = outside / "metadata.json";
    putFile(video, "video");
    putFile(metadata, "{}");
    ASSERT_TRUE(document->setContent(MovieContent(QUrl::fromLocalFile(QString::fromStdString(video.string())), {}, {},
                                                  QUrl::fromLocalFile(QString::fromStdString(metadata.string())))));
    const MovieContent stored = *document->contentData().movieContent;
    makePipe(path / "Assets" / stored.metadataUrl->path().toStdString());
    testing::CapturedLog log(wren::LogLevel::error);

    const SnapshotContent content = document->resolvedContent();
    const auto* resolved = std::get_if<MovieContent>(&content);
    ASSERT_NE(resolved, nullptr);
    EXPECT_TRUE(resolved->mainVideoAssetUrl);
    EXPECT_FALSE(resolved->metadataUrl) << "the pipe is left out";
    EXPECT_TRUE(log.containsError(stored.metadataUrl->path().toStdString()));

    const fs::path pipe = outside / "pipe.mov";
    makePipe(pipe);
    EXPECT_EQ(document->copyAsset(pipe, AssetType::mainVideo).error(), CorvaneDocumentError::cannotCopyAsset);
}

// Each member is replaced as an entry of its own: a link standing there goes, and the user's file
// it pointed to stays as it was.
TEST_F(PackageFilesTest, WritingReplacesLinkedMembersAndNeverWhatTheyPointTo)
{
    const fs::path path = package("A.corvaneSnapshot");
    const std::string userPicture = pngOf({40, 30}, Qt::green).toStdString();
    for (const char* member : {"snapshotSettings.json", "content.data", "thumbnail.png"}) {
        const fs::path target = outside / (std::string("user-") + member);
        putFile(target, member == std::string("thumbnail.png") ? userPicture : std::string("the user's own"));
        fs::remove(path / member);
        fs::create_symlink(target, path / member);
    }
    const auto before = filesBelow(outside);

    // Shown: the thumbnail is rendered, and written with the change it shows.
    auto document = std::make_shared<CorvaneDocument>();
    document->setDocumentUrl(path);
    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(pngOf({20, 20})); });
    document->setThumbnailDelay(1ms);
    document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
    ASSERT_TRUE(document->setContent(QStringLiteral("new text")));
    ASSERT_TRUE(testing::waitFor([&] { return document->thumnailPngData().has_value(); }));
    ASSERT_TRUE(document->save(path));

    EXPECT_EQ(filesBelow(outside), before);
    for (const char* member : {"snapshotSettings.json", "content.data", "thumbnail.png"}) {
        SCOPED_TRACE(member);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path / member)));
    }
    auto reloaded = renderlessDocument();
    ASSERT_TRUE(reloaded->load(path));
    EXPECT_EQ(reloaded->contentData().text, QStringLiteral("new text"));
}

// A package that is a link is listed and read; nothing is ever written into the folder it points
// to: no settings, content, thumbnail, assets or date marker.
TEST_F(PackageFilesTest, ALinkedPackageIsReadButNeverWritten)
{
    const fs::path real = outside / "Real.corvaneSnapshot";
    {
        auto document = renderlessDocument();
        document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
        ASSERT_TRUE(document->setContent(QStringLiteral("linked")));
        ASSERT_TRUE(document->save(real));
    }
    fs::remove(real / "thumbnail.png");
    const fs::path link = folder / "L.corvaneSnapshot";
    fs::create_symlink(real, link);
    const auto before = filesBelow(real);

    // Without a birth time, the first sight of a package would keep its date in a marker.
    DocumentsManagerServices standardDates = services();
    standardDates.creationDate = &firstSightCreationDate;
    DocumentsManager manager(standardDates);
    ASSERT_EQ(listedNames(manager), std::vector<std::string>{"L.corvaneSnapshot"});
    const auto document = manager.documents().front();
    EXPECT_EQ(document->contentData().text, QStringLiteral("linked"));

    document->setThumbnailRenderer([](const DocumentState&) { return std::optional<QByteArray>(pngOf({20, 20})); });
    document->setThumbnailDelay(1ms);
    document->setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
    ASSERT_TRUE(testing::waitFor([&] { return document->thumnailPngData().has_value(); }));
    testing::runEvents(20);
    EXPECT_EQ(document->save(link).error(), CorvaneDocumentError::linkedPackage);
    const fs::path video = outside / "video.mov";
    putFile(video, "video");
    const QUrl videoUrl = QUrl::fromLocalFile(QString::fromStdString(video.string()));
    EXPECT_FALSE(document->setContent(MovieContent(videoUrl, {}, {}, {})));
    ASSERT_TRUE(document->setContent(QStringLiteral("other")));

    EXPECT_EQ(filesBelow(real), before);
}

// Deleting removes links as links: a linked package, and a link inside a package, go; what they
// point to stays.
TEST_F(PackageFilesTest, DeletingRemovesLinksNotTheirTargets)
{
    const fs::path real = outside / "Real.corvaneSnapshot";
    {
        auto document = renderlessDocument();
        ASSERT_TRUE(document->setContent(QStringLiteral("linked")));
        ASSERT_TRUE(document->save(real));
    }
    fs::create_symlink(real, folder / "L.corvaneSnapshot");
    dates["L.corvaneSnapshot"] = CreationDate(std::chrono::hours(48));
    const fs::path own = package("A.corvaneSnapshot");
    const fs::path userFile = outside / "user.mov";
    putFile(userFile, "the user's own");
    fs::create_directories(own / "Assets");
    fs::create_symlink(userFile, own / "Assets" / "linked.mov");
    fs::create_symlink(outside, own / "Assets" / "linked folder");
    const auto before = filesBelow(outside);

    DocumentsManager manager(services());
    ASSERT_EQ(listedNames(manager), (std::vector<std::string>{"L.corvaneSnapshot", "A.corvaneSnapshot"}));
    while (!manager.documents().empty()) manager.remove(manager.documents().front());

    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(filesBelow(outside), before);
}

// A damaged package stays untouched, with one entry naming it and saying why. One whose settings
// do not decode, or are larger than any that is read, is listed (it opens with the default look
// and its content); one whose content cannot be read is left out of the list.
TEST_F(PackageFilesTest, DamagedPackagesAreLoggedWithTheirReason)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        const char* reason;
        bool listed;
        bool unreadLook = false; // opened, it shows the default look and says so
    };
    const auto editSettings = [](const QString& from, const QString& to) {
        return [from, to](const fs::path& path) {
            QString xml = QString::fromStdString(fileBytes(path / "snapshotSettings.json"));
            xml.replace(QRegularExpression(from), to);
            putFile(path / "snapshotSettings.json", xml.toStdString());
        };
    };
    const std::vector<Case> cases{
        {"a value of the wrong type", editSettings(QStringLiteral("<key>name</key>\\s*<string>[^<]*</string>"),
                                                   QStringLiteral("<key>name</key><integer>7</integer>")),
         "name", true},
        {"no name", editSettings(QStringLiteral("<key>name</key>\\s*<string>[^<]*</string>"), QString()), "name",
         true},
        {"settings past the read limit",
         [](const fs::path& path) {
             fs::resize_file(path / "snapshotSettings.json", std::uintmax_t(SnapshotSettings::maximumFileBytes) + 1);
         },
         "is larger than 268435456 bytes", true, true},
        {"a damaged content file", [](const fs::path& path) { putFile(path / "content.data", "bplist00 damaged"); },
         "content.data", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path good = package("Good.corvaneSnapshot");
        const fs::path bad = package("Bad.corvaneSnapshot", QStringLiteral("text"), 2);
        c.damage(bad);
        const auto damaged = filesBelow(bad);
        testing::CapturedLog log(wren::LogLevel::error); // the application's level

        DocumentsManager manager(services());
        waitForWorkPools(std::chrono::minutes(1)); // settings that do not decode are logged from the pool
        const std::vector<std::string> listed =
            c.listed ? std::vector<std::string>{"Bad.corvaneSnapshot", "Good.corvaneSnapshot"}
                     : std::vector<std::string>{"Good.corvaneSnapshot"};
        EXPECT_EQ(listedNames(manager), listed);
        ASSERT_EQ(log.errors().size(), 1u);
        const std::string entry = log.errors().front();
        if (c.listed) {
            EXPECT_NE(entry.find("is listed: settings left out, the default look is used"), std::string::npos) << entry;
        } else {
            EXPECT_TRUE(entry.starts_with("loadDocuments():120 error : ")) << entry;
        }
        EXPECT_NE(entry.find(bad.string()), std::string::npos) << entry;
        EXPECT_NE(entry.find(c.reason), std::string::npos) << entry;
        EXPECT_EQ(filesBelow(bad), damaged);
        if (c.unreadLook) {
            CorvaneDocument& listedBad = *manager.documents().front();
            listedBad.snapshotSettings();
            EXPECT_TRUE(listedBad.settingsReadError()) << "the default look";
            const auto told = listedBad.takeSettingsLeftOut();
            EXPECT_TRUE(told && told->unreadableSettings) << "the user is told";
            EXPECT_EQ(filesBelow(bad), damaged);
            const auto size = fs::file_size(bad / "snapshotSettings.json");
            listedBad.setSnapshotSettings(CorvaneDocument::defaultSnapshotSettings());
            CorvaneDocument::waitForSaves(); // kept on the saving thread
            std::error_code ec;
            EXPECT_EQ(fs::file_size(bad / "snapshotSettings (unreadable).json", ec), size) << "kept at the first change";
        }
    }
}

// A new package appears whole or not at all; what a failed or killed write left under the
// partial name is removed at the next listing, and nothing else is.
TEST_F(PackageFilesTest, HalfMadePackagesNeverAppearAndTheirLeftoversGo)
{
    const fs::path url = folder / "0A1B2C3D-0000-4000-8000-00000000000A.corvaneSnapshot";
    auto document = renderlessDocument();
    document->setDocumentUrl(url);
    SnapshotSettings unstorable = CorvaneDocument::defaultSnapshotSettings();
    unstorable.snapshotAttributes->finalSize.width = std::numeric_limits<double>::quiet_NaN();
    document->setSnapshotSettings(unstorable);
    ASSERT_TRUE(document->setContent(QStringLiteral("text")));
    EXPECT_FALSE(document->save(url));
    EXPECT_TRUE(fs::is_empty(folder)) << "neither the package nor its partial form is left";

    const fs::path leftover = partialPackagePath(url);
    fs::create_directories(leftover / "Assets");
    putFile(leftover / "snapshotSettings.json", "half");
    const fs::path nested = folder / "Sub" / ".0A1B2C3D-0000-4000-8000-00000000000B.corvaneSnapshot.partial";
    fs::create_directories(nested);
    // Not the program's: other hidden names, and a link bearing the partial name.
    const std::vector<fs::path> kept{folder / ".hidden", folder / "X.corvaneSnapshot.partial",
                                     folder / ".0a1b2c3d-0000-4000-8000-00000000000c.corvaneSnapshot.partial",
                                     folder / ".0A1B2C3D-0000-4000-8000-00000000000D.corvaneSnapshot.partial"};
    fs::create_directories(kept[0]);
    fs::create_directories(kept[1]);
    fs::create_directories(kept[2]);
    fs::create_symlink(outside, kept[3]);
    putFile(outside / "keep", "the user's own");

    DocumentsManager manager(services());
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_FALSE(fs::exists(nested));
    for (const fs::path& path : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
    EXPECT_EQ(fileBytes(outside / "keep"), "the user's own");

    // A good first save makes the package in one step.
    unstorable.snapshotAttributes->finalSize.width = 0;
    document->setSnapshotSettings(unstorable);
    ASSERT_TRUE(document->save(url));
    EXPECT_FALSE(fs::exists(partialPackagePath(url)));
    auto loaded = renderlessDocument();
    EXPECT_TRUE(loaded->load(url));
}

// A process killed while it replaced a file of a package leaves the new bytes beside it under a
// hidden name of its own; the next listing removes them, and only them: the package stays listed
// and whole, and what is not ours, or not inside a package, stays.
TEST_F(PackageFilesTest, FilesHalfWrittenIntoAPackageGoAtTheNextListing)
{
    const fs::path url = package("0A1B2C3D-0000-4000-8000-00000000000A.corvaneSnapshot");
    const auto whole = filesBelow(url);
    const std::string uuid = "0123456789abcdef0123456789abcdef";
    const std::vector<fs::path> leftovers{url / (".content.data." + uuid), url / (".snapshotSettings.json." + uuid),
                                          url / ("..creationDate." + uuid)};
    for (const fs::path& leftover : leftovers) putFile(leftover, std::string(4096, 'x'));
    const fs::path linked = url / (".thumbnail.png." + uuid);
    fs::create_symlink(outside / "keep", linked);
    putFile(outside / "keep", "the user's own");
    const std::vector<fs::path> kept{url / ".content.data.0123", url / ("content.data." + uuid),
                                     url / (".content.data." + std::string(32, 'G')), folder / (".content.data." + uuid),
                                     url / "Assets" / (".movie.mov." + uuid)};
    fs::create_directories(url / "Assets");
    for (const fs::path& other : kept) putFile(other, "not ours to remove");

    DocumentsManager manager(services());
    EXPECT_EQ(listedNames(manager), std::vector<std::string>{url.filename().string()});
    for (const fs::path& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << leftover;
    for (const fs::path& other : kept) EXPECT_TRUE(fs::exists(other)) << other;
    EXPECT_TRUE(fs::is_symlink(linked)) << "a link is no file of ours";
    EXPECT_EQ(fileBytes(outside / "keep"), "the user's own");
    for (const auto& [name, bytes] : whole) EXPECT_EQ(fileBytes(url / name), bytes) << name;
}

// What the user is told of a failed write says why it failed.
TEST(PackageWriteErrorTest, TheSystemsErrorSaysWhichFailureItIs)
{
    EXPECT_EQ(writeError(ENOSPC), CorvaneDocumentError::diskFull);
    EXPECT_EQ(writeError(EDQUOT), CorvaneDocumentError::diskFull);
    EXPECT_EQ(writeError(EROFS), CorvaneDocumentError::notWritable);
    EXPECT_EQ(writeError(EACCES), CorvaneDocumentError::notWritable);
    EXPECT_EQ(writeError(EIO), CorvaneDocumentError::cannotWrite);
    EXPECT_NE(errorFailureReason(CorvaneDocumentError::diskFull)->find("disk is full"), std::string::npos);
    EXPECT_NE(errorFailureReason(CorvaneDocumentError::notWritable)->find("read-only"), std::string::npos);
}

// A media file that cannot be copied into a package says so when the disk is full or read-only;
// other causes, which may be the source's (gone, or not to be read), stay a failed copy.
TEST(PackageWriteErrorTest, AFailedMediaCopySaysWhenTheDiskIsFullOrReadOnly)
{
    const struct {
        std::error_code cause;
        CorvaneDocumentError error;
    } cases[] = {
        {{ENOSPC, std::system_category()}, CorvaneDocumentError::diskFull},
        {{EDQUOT, std::system_category()}, CorvaneDocumentError::diskFull},
        {std::make_error_code(std::errc::no_space_on_device), CorvaneDocumentError::diskFull},
        {{EROFS, std::system_category()}, CorvaneDocumentError::notWritable},
        {{EACCES, std::system_category()}, CorvaneDocumentError::cannotCopyAsset},
        {{ENOENT, std::system_category()}, CorvaneDocumentError::cannotCopyAsset},
        {{EIO, std::system_category()}, CorvaneDocumentError::cannotCopyAsset},
        {{}, CorvaneDocumentError::cannotCopyAsset},
    };
    for (const auto& [cause, error] : cases) EXPECT_EQ(assetCopyError(cause), error) << cause.message();
}

} // namespace
} // namespace corvane
