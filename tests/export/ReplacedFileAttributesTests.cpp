// Every writer that puts a new file beside an old one and renames it over keeps what the user made
// of the old file: its permission bits, and its owner and group where the writer may set them.

#include "Corvane/documents/PackageFiles.h"
#include "Corvane/settings/SnapshotSettings.h"
#include "CorvaneCore/composition/ExportDestination.h"
#include "platform/system/DefaultsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A finished result in a folder of its own under `base`, as an export leaves it.
fs::path finishedResult(const fs::path& base)
{
    std::string pattern = (base / "corvane-result-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    const fs::path file = fs::path(pattern) / "movie.mov";
    std::ofstream(file) << "new movie";
    return file;
}

dev_t deviceOf(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

TEST(ReplacedFileAttributesTest, WritersKeepTheModeOwnerAndGroupOfTheFileTheyReplace)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root = folder.path().toStdString();
    // Another file system for a result that is copied rather than renamed, where there is one.
    const bool otherFileSystem = fs::is_directory("/dev/shm") && deviceOf("/dev/shm") != deviceOf(root);
    const bool superuser = ::geteuid() == 0;

    using Writer = std::function<bool(const fs::path&)>;
    const struct {
        const char* name;
        Writer write;
    } writers[] = {
        {"package member", [](const fs::path& file) { return replacePackageFile(file, "new").has_value(); }},
        {"preset", [](const fs::path& file) { return SnapshotSettings::makeBuiltInDefault().write(file).has_value(); }},
        {"defaults", [](const fs::path& file) { return DefaultsStore(file).setObject("key", 1).has_value(); }},
        {"snapshot export", [](const fs::path& file) { return writeAtomically("new", file).has_value(); }},
        {"movie export",
         [&](const fs::path& file) { return moveReplacing(finishedResult(root), file).has_value(); }},
        {"movie export from another file system",
         [&](const fs::path& file) {
             return moveReplacing(finishedResult(otherFileSystem ? fs::path("/dev/shm") : root), file).has_value();
         }},
    };
    for (const auto& writer : writers) {
        for (const mode_t mode : {0600, 0664}) {
            SCOPED_TRACE(std::string(writer.name) + " over a file of mode 0" + std::to_string(mode / 64) +
                         std::to_string(mode / 8 % 8) + std::to_string(mode % 8));
            const fs::path file = root / "replaced";
            std::ofstream(file) << "{}\n";
            ASSERT_EQ(::chmod(file.c_str(), mode), 0);
            if (superuser) {
                ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
            }

            ASSERT_TRUE(writer.write(file));
            EXPECT_NE(fileText(file), "{}\n") << "replaced";
            struct stat status {};
            ASSERT_EQ(::lstat(file.c_str(), &status), 0);
            EXPECT_TRUE(S_ISREG(status.st_mode));
            EXPECT_EQ(status.st_mode & 07777, mode);
            if (superuser) {
                EXPECT_EQ(status.st_uid, 4321u);
                EXPECT_EQ(status.st_gid, 4322u);
            }
            fs::remove(file);
        }
    }
    // Nothing is left beside the replaced files.
    EXPECT_TRUE(fs::is_empty(root));
}

} // namespace
} // namespace corvane
