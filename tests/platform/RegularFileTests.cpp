#include "platform/system/RegularFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <iterator>
#include <string>
#include <fstream>
#include <sys/stat.h>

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
