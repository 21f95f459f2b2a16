/*
 * Checks FileUtils on real files inside temporary folders: creating temporary items, moving,
 * copying, removing and cleaning. Most tests take a picture of the paths as text with describe,
 * run one operation and compare the text afterwards, so a lost file, changed contents or a
 * leftover all show. The main promise under test is that an overwrite either succeeds completely
 * or leaves the old destination as it was, with nothing extra beside it. Failures come back as
 * FileError values, whose code, path, cause and wording are checked as well.
 */
#include "commons/files/FileUtils.h"
#include "commons/files/TemporaryFolders.h"

#include "CommonsTestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace wren {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::readFile;
using test::TemporaryFolder;
using test::writeFile;

// The pattern is static, so it is compiled once and reused. Lower-case digits do not match.
bool isUpperCaseUuid(const std::string& text)
{
    static const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    return uuid.match(QString::fromStdString(text)).hasMatch();
}

TEST(FileUtilsTest, TemporaryFilesLieInNewPrivateFolders)
{
    const TemporaryFolder tmp;
    const test::ScopedEnvironmentVariable tmpdir("TMPDIR", tmp.path().string());
    EXPECT_EQ(FileUtils::temporaryDirectoryURL(), tmp.path());

    const auto first = FileUtils::tempraryFile();
    const auto second = FileUtils::tempraryFile();
    const auto folder = FileUtils::tempraryDirectory();
    ASSERT_TRUE(first && second && folder);
    // Each temporary file gets a folder of its own, so the two parents must differ.
    EXPECT_NE(first->parent_path(), second->parent_path());
    for (const auto& file : {*first, *second}) {
        // Only a path is handed out; creating the file is left to the caller.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(isUpperCaseUuid(file.filename().string())) << file;
    }
    for (const auto& directory : {first->parent_path(), second->parent_path(), *folder}) {
        EXPECT_EQ(directory.parent_path(), tmp.path());
        EXPECT_TRUE(fs::is_empty(directory)) << directory;
        struct stat info {};
        ASSERT_EQ(::stat(directory.c_str(), &info), 0);
        // The mask drops the file type bits and keeps the permissions, which must give access to
        // the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << directory;
        // Named after this process, so that a later start can tell what it left.
        EXPECT_EQ(temporaryFolderOwner(directory), TemporaryFolderOwner::thisProcess) << directory;
    }
    // The three folders still exist but belong to a running process, so none may be reported as
    // left over.
    EXPECT_TRUE(endedTemporaryFolders(tmp.path()).empty());
}

TEST(FileUtilsTest, TemporaryFolderFailureIsLoggedUnderTheCallersName)
{
    const TemporaryFolder tmp;
    const test::ScopedEnvironmentVariable tmpdir("TMPDIR", (tmp / "missing").string());
    const LogCapture log;
    EXPECT_EQ(FileUtils::tempraryDirectory(), std::nullopt);
    EXPECT_EQ(FileUtils::tempraryFile(), std::nullopt);
    const std::string description = "A folder could not be created in \"" + (tmp / "missing").string() + "\".";
    // The description and reason are the same in both entries; only the function name and number
    // in front tell which call failed. Both are compared as text, so they have to agree with what
    // the functions pass to the logger.
    const std::vector<std::string> expected{
        "tempraryDirectory():37 error : " + description + ", failure reason: No such file or directory",
        "tempraryFile():56 error : " + description + ", failure reason: No such file or directory",
    };
    EXPECT_EQ(log.errors(), expected);
}

using Transfer = std::function<std::expected<bool, FileError>(const fs::path&, const fs::path&, bool)>;

// Lets one table of cases run for moving and copying. keepsSource holds the one difference in
// outcome: whether the source is still there after a success.
struct Operation {
    const char* name;
    Transfer transfer;
    bool keepsSource;
};

const Operation operations[] = {
    {"move", FileUtils::moveItem, false},
    {"copy", FileUtils::copyItem, true},
};

// What a path holds, for comparing before and after: file contents, or a folder's listing.
std::string describe(const fs::path& path)
{
    if (!fs::exists(fs::symlink_status(path))) return "<none>";
    if (!fs::is_directory(path)) return "file:" + readFile(path);
    std::vector<std::string> names;
    // Names are relative to the described folder, so the same tree gives the same text at the
    // source and at the destination.
    for (const auto& entry : fs::recursive_directory_iterator(path))
        names.push_back(fs::relative(entry.path(), path).string() +
                        (entry.is_regular_file() ? "=" + readFile(entry.path()) : ""));
    // Directory iteration has no fixed order, so without sorting two equal trees could give
    // different texts.
    std::ranges::sort(names);
    // A folder from makeFolder with contents "new" becomes "folder:inner;inner/data.txt=new;".
    std::string text = "folder:";
    for (const auto& name : names) text += name + ";";
    return text;
}

// Puts the file one level down, so that an operation that handles only the top level of a folder
// is noticed.
void makeFolder(const fs::path& path, const std::string& contents)
{
    fs::create_directories(path / "inner");
    writeFile(path / "inner" / "data.txt", contents);
}

TEST(FileUtilsTest, MoveAndCopy)
{
    enum class Kind { none, file, folder };
    // An existing destination without overwrite is not an error: the call succeeds with the value
    // false and changes nothing. With overwrite, a file may replace a folder and the other way
    // round.
    const struct {
        const char* name;
        Kind destination;
        Kind source;
        bool overwrite;
        bool expected;
    } cases[] = {
        {"file onto nothing", Kind::none, Kind::file, false, true},
        {"folder onto nothing", Kind::none, Kind::folder, false, true},
        {"file onto file, no overwrite", Kind::file, Kind::file, false, false},
        {"file onto folder, no overwrite", Kind::folder, Kind::file, false, false},
        {"file onto file", Kind::file, Kind::file, true, true},
        {"folder onto folder", Kind::folder, Kind::folder, true, true},
        {"file onto folder", Kind::folder, Kind::file, true, true},
        {"folder onto file", Kind::file, Kind::folder, true, true},
    };
    const auto make = [](Kind kind, const fs::path& path, const std::string& contents) {
        if (kind == Kind::file) writeFile(path, contents);
        if (kind == Kind::folder) makeFolder(path, contents);
    };
    for (const auto& operation : operations) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(operation.name) + ": " + c.name);
            const TemporaryFolder folder;
            const fs::path source = folder / "source";
            const fs::path destination = folder / "destination";
            make(c.source, source, "new");
            make(c.destination, destination, "old");
            // Both descriptions are taken before the transfer, because a move takes the source
            // away and an overwrite the old destination.
            const std::string sourceBefore = describe(source);
            const std::string destinationBefore = describe(destination);

            const auto result = operation.transfer(source, destination, c.overwrite);
            ASSERT_TRUE(result.has_value()) << errorDescription(result.error());
            EXPECT_EQ(*result, c.expected);
            EXPECT_EQ(describe(destination), c.expected ? sourceBefore : destinationBefore);
            // The source remains after a copy, and also after a move that was declined because the
            // destination existed.
            const bool sourceStays = !c.expected || operation.keepsSource;
            EXPECT_EQ(describe(source), sourceStays ? sourceBefore : "<none>");
            // Nothing staged or set aside is left beside the destination.
            EXPECT_EQ(test::folderContents(folder.path()).size(), sourceStays ? 2u : 1u);
        }
    }
}

TEST(FileUtilsTest, FailedOverwriteLeavesTheDestination)
{
    const struct {
        const char* name;
        std::function<void(const fs::path& source)> makeSource;
        bool destinationIsFolder;
    } cases[] = {
        {"missing source onto a file", [](const fs::path&) {}, false},
        {"missing source onto a folder", [](const fs::path&) {}, true},
        // A named pipe cannot be copied: the copy fails half-way through the folder.
        {"unreadable folder onto a folder",
         [](const fs::path& source) {
             makeFolder(source, "new");
             // ASSERT inside this lambda leaves the lambda only; the test itself goes on.
             ASSERT_EQ(::mkfifo((source / "zz-pipe").c_str(), 0600), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFolder folder;
        const fs::path source = folder / "source";
        const fs::path destination = folder / "destination";
        c.makeSource(source);
        if (c.destinationIsFolder) makeFolder(destination, "old");
        else writeFile(destination, "old");
        const std::string before = describe(destination);
        // Counted and not written as a number, because the cases differ: one entry when the source
        // is missing, two when it exists.
        const size_t entries = test::folderContents(folder.path()).size();

        const auto copied = FileUtils::copyItem(source, destination, true);
        ASSERT_FALSE(copied.has_value());
        EXPECT_EQ(copied.error().code, FileError::Code::cannotCopy);
        // The error names the source, even though the destination is what was about to be
        // replaced.
        EXPECT_EQ(copied.error().path, source);
        EXPECT_TRUE(errorFailureReason(copied.error()).has_value());
        // The old destination must survive a copy that fails at once as well as one that fails
        // after part of the folder was copied.
        EXPECT_EQ(describe(destination), before);
        EXPECT_EQ(test::folderContents(folder.path()).size(), entries);
    }
}

// A copy that the system refuses part-way (a file size limit here, which fails writes as a full
// disk does) fails with the system's reason and leaves the destination as it was.
// (std::filesystem::copy says "Input/output error" for a full disk, and takes this cut copy for a
// whole one.)
TEST(FileUtilsTest, RefusedCopyKeepsTheSystemsReason)
{
    const TemporaryFolder folder;
    // Four times the 64 KiB limit set below, so the copy breaks off after a part has been written.
    // The files are made before the limit applies, or these writes would be cut too.
    writeFile(folder / "source", std::string(256 * 1024, 'x'));
    makeFolder(folder / "folder", std::string(256 * 1024, 'y'));
    writeFile(folder / "destination", "old");
    for (const fs::path& source : {folder / "source", folder / "folder"}) {
        SCOPED_TRACE(source.filename().string());
        // Declared outside the block so that the result outlives the limit, which ends before the
        // checks are made.
        std::expected<bool, FileError> copied;
        {
            const test::FileSizeLimit limit(64 * 1024);
            copied = FileUtils::copyItem(source, folder / "destination", true);
        }
        ASSERT_FALSE(copied.has_value());
        EXPECT_TRUE(copied.error().cause == std::errc::file_too_large) << copied.error().cause.message();
        EXPECT_EQ(readFile(folder / "destination"), "old");
        // Source file, source folder and destination: a partly written copy left behind would be a
        // fourth entry.
        EXPECT_EQ(test::folderContents(folder.path()).size(), 3u);
    }
}

TEST(FileUtilsTest, MissingSourceIsDescribed)
{
    const TemporaryFolder folder;
    writeFile(folder / "destination", "old");
    const auto moved = FileUtils::moveItem(folder / "source", folder / "destination", true);
    ASSERT_FALSE(moved.has_value());
    // The message quotes both full paths; the system's reason is kept out of it and comes from
    // errorFailureReason.
    EXPECT_EQ(errorDescription(moved.error()), "\"" + (folder / "source").string() + "\" could not be moved to \"" +
                                                   (folder / "destination").string() + "\".");
    EXPECT_EQ(errorFailureReason(moved.error()), "No such file or directory");
    EXPECT_EQ(readFile(folder / "destination"), "old");
}

TEST(FileUtilsTest, MoveAcrossFileSystems)
{
    const TemporaryFolder folder;
    struct stat here {}, shm {};
    // Within one file system a rename is enough. The test means something only when the device
    // numbers differ, because a rename cannot cross that border and the item has to be copied and
    // then removed.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(folder.path().c_str(), &here) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    const TemporaryFolder shmFolder("/dev/shm");
    const fs::path& other = shmFolder.path();
    writeFile(other / "file", "new file");
    makeFolder(other / "folder", "new folder");
    writeFile(folder / "file", "old");

    // Comparing the result with true holds only if it carries a value and that value is true, so
    // an error fails here too.
    EXPECT_EQ(FileUtils::moveItem(other / "file", folder / "file", true), true);
    EXPECT_EQ(FileUtils::moveItem(other / "folder", folder / "folder", false), true);
    EXPECT_EQ(readFile(folder / "file"), "new file");
    EXPECT_EQ(readFile(folder / "folder" / "inner" / "data.txt"), "new folder");
    // Both sources must be gone, or the move would have been just a copy.
    EXPECT_TRUE(fs::is_empty(other));
    EXPECT_EQ(test::folderContents(folder.path()).size(), 2u);
}

TEST(FileUtilsTest, RemoveItemIfExists)
{
    const TemporaryFolder folder;
    writeFile(folder / "file", "x");
    makeFolder(folder / "folder", "x");
    // The last path was never created: a missing item counts as success, so callers need not check
    // for it first.
    for (const auto& path : {folder / "file", folder / "folder", folder / "missing"}) {
        EXPECT_TRUE(FileUtils::removeItemIfExists(path).has_value()) << path;
        EXPECT_FALSE(fs::exists(path)) << path;
    }
}

TEST(FileUtilsTest, CleanDirectoryKeepsFoldersAndNamedFiles)
{
    const TemporaryFolder folder;
    writeFile(folder / "a.json", "{}");
    writeFile(folder / "b.png", "png");
    writeFile(folder / ".hidden", "h");
    fs::create_directory(folder / "x");
    writeFile(folder / "x" / "c.png", "png");
    writeFile(folder / "x" / "b.png", "png");
    // The link points to the a.json that the cleaning deletes, so it dangles afterwards. That is
    // why the check below uses is_symlink, which looks at the link itself; exists would follow it
    // and say false.
    fs::create_symlink("../a.json", folder / "x" / "link");

    // Names to keep are matched by file name at every depth, so b.png stays both at the top and in
    // x, while c.png goes. Hidden files are removed like others.
    ASSERT_TRUE(FileUtils::cleanDirectory(folder.path(), {"b.png"}).has_value());
    EXPECT_FALSE(fs::exists(folder / "a.json"));
    EXPECT_FALSE(fs::exists(folder / ".hidden"));
    EXPECT_FALSE(fs::exists(folder / "x" / "c.png"));
    EXPECT_TRUE(fs::exists(folder / "b.png"));
    EXPECT_TRUE(fs::exists(folder / "x" / "b.png"));
    EXPECT_TRUE(fs::is_symlink(folder / "x" / "link")); // not a regular file: left alone
    EXPECT_TRUE(fs::is_directory(folder / "x"));

    // A folder that does not exist has nothing to clean and is reported as success.
    EXPECT_TRUE(FileUtils::cleanDirectory(folder / "missing", {}).has_value());
}

} // namespace
} // namespace wren
