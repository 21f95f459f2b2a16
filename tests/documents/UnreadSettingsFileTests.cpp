#include "Corvane/documents/PackageFiles.h"
#include "Corvane/documents/UnreadSettingsFile.h"
#include "tests/commons/CommonsTestSupport.h"
#include "tests/support/HeldFileFlag.h"

#include <gtest/gtest.h>

#include <linux/fs.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string keptBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in the folder besides the settings file itself.
std::vector<std::string> namesBeside(const fs::path& file)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path() != file) names.push_back(entry.path().filename().string());
    return names;
}

// A keep killed while it copies (links to the file being refused, as to a file of another user's)
// leaves nothing under a kept name, only a half-written member that the next listing removes; the
// next keep is whole, under the first name.
TEST(UnreadSettingsFileTest, AKeepKilledWhileCopyingLeavesNoKeptFileAndTheNextIsWhole)
{
    wren::test::TemporaryFolder folder;
    const fs::path file = folder / "snapshotSettings.json";
    const std::string damaged = "<plist><dict><key>name</key><string>" + std::string(std::size_t(4) << 20, 'x');
    std::ofstream(file, std::ios::binary).write(damaged.data(), std::streamsize(damaged.size()));
    testing::HeldFileFlag linksRefused(file, FS_APPEND_FL);
    if (!linksRefused.held()) GTEST_SKIP() << "this file system cannot refuse links";

    // The system kills the child once its copy passes a megabyte: nothing of its own runs after.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        rlimit size{};
        ::getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = rlim_t(1) << 20;
        ::setrlimit(RLIMIT_FSIZE, &size);
        std::signal(SIGXFSZ, SIG_DFL);
        (void)keepUnreadSettingsFile(file);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "killed while copying";
    const auto left = namesBeside(file);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(isPartialFileName(left[0])) << left[0] << " poses as a kept file";

    const auto kept = keepUnreadSettingsFile(file);
    ASSERT_TRUE(kept) << kept.error().message();
    EXPECT_EQ(kept->filename(), "snapshotSettings (unreadable).json");
    EXPECT_EQ(keptBytes(*kept), damaged);
}

} // namespace
} // namespace corvane
