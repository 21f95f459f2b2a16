#include "platform/system/RegularFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Everything but a regular file is refused without blocking, whether it is read whole or only
// checked for a decoder that opens it itself; a link to a regular file is followed.
TEST(RegularFile, OnlyRegularFilesAreOpened)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root = folder.path().toStdString();
    std::ofstream(root / "text.txt") << "hello\n";
    fs::create_symlink(root / "text.txt", root / "link.txt");
    ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
    fs::create_symlink(root / "pipe", root / "link to pipe");

    const struct {
        fs::path path;
        std::optional<RegularFileError> error;
    } cases[] = {
        {root / "text.txt", std::nullopt},
        {root / "link.txt", std::nullopt},
        {root / "missing", RegularFileError::notFound},
        {root / "text.txt" / "below", RegularFileError::notFound},
        {root, RegularFileError::notRegularFile},
        {root / "pipe", RegularFileError::notRegularFile},
        {root / "link to pipe", RegularFileError::notRegularFile},
        {"/dev/zero", RegularFileError::notRegularFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        const auto bytes = readRegularFile(c.path);
        const auto checked = checkRegularFile(c.path);
        if (c.error) {
            EXPECT_EQ(bytes.error(), *c.error);
            EXPECT_EQ(checked.error(), *c.error);
        } else {
            EXPECT_EQ(bytes.value(), "hello\n");
            EXPECT_TRUE(checked.has_value());
        }
    }
    EXPECT_EQ(readRegularFile(root / "text.txt", 5).error(), RegularFileError::tooLarge);
}

// The one helper of every write beside and rename: the new file keeps the permission bits of the
// regular file it replaces, and its owner and group where the writer may set them (the superuser
// may). A new name gets what the mask allows, and permissions given win.
TEST(RegularFile, AReplacedFileKeepsItsModeOwnerAndGroup)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root = folder.path().toStdString();
    const bool superuser = ::geteuid() == 0;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const fs::path file = root / "file";
    const fs::path fresh = root / "fresh";
    std::ofstream(file) << "old";

    const struct {
        const char* name;
        fs::path path;
        mode_t before; // 0: no file there before
        std::optional<fs::perms> given;
        mode_t after;
    } cases[] = {
        {"private", file, 0600, std::nullopt, 0600},
        {"shared with the group", file, 0664, std::nullopt, 0664},
        {"set-group-id", file, 02640, std::nullopt, 02640},
        {"given", file, 0600, fs::perms(0644), 0644},
        {"new", fresh, 0, std::nullopt, 0666 & ~mask},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) {
            ASSERT_EQ(::chmod(c.path.c_str(), c.before), 0);
            if (superuser) {
                ASSERT_EQ(::chown(c.path.c_str(), 4321, 4322), 0);
            }
            ASSERT_EQ(::chmod(c.path.c_str(), c.before), 0); // a change of owner clears the set-id bits
        }
        ASSERT_EQ(replaceRegularFile(c.path, QByteArrayView("new"), c.given), 0);
        struct stat status {};
        ASSERT_EQ(::lstat(c.path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.after);
        if (superuser && c.before) {
            EXPECT_EQ(status.st_uid, 4321u);
            EXPECT_EQ(status.st_gid, 4322u);
        }
        EXPECT_EQ(readRegularFile(c.path).value(), "new");
    }

    // A link standing at the path is replaced, not followed: its target's attributes are not taken.
    fs::create_symlink(file, root / "link");
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(replaceRegularFile(root / "link", QByteArrayView("new")), 0);
    struct stat status {};
    ASSERT_EQ(::lstat((root / "link").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
}

// A file whose name is as long as a folder allows is still replaced: the hidden name its bytes are
// written under first is cut to fit, between characters, and nothing is left beside it.
TEST(RegularFile, NamesAsLongAsAFolderHoldsAreReplaced)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root = folder.path().toStdString();
    std::string accented;
    while (accented.size() + 2 <= NAME_MAX) accented += "\xC3\xA9"; // "é", two bytes each
    for (const std::string& name : {std::string(NAME_MAX, 'a'), std::string(250, 'b') + ".png", accented}) {
        SCOPED_TRACE(name.size());
        const fs::path file = root / name;
        ASSERT_EQ(replaceRegularFile(file, "first"), 0);
        ASSERT_EQ(replaceRegularFile(file, "second"), 0);
        EXPECT_EQ(readRegularFile(file).value(), "second");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 3) << "nothing left beside";
}

} // namespace
} // namespace corvane
