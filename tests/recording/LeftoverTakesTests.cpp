// Takes left in the temporary folder by runs that ended: which folders are taken up, which are
// removed, and which are never touched (another running instance's, folders not named as ours).
#include "Corvane/recording/LeftoverTakes.h"
#include "commons/files/TemporaryFolders.h"
#include "tests/support/SanitizerScaled.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>

namespace corvane {
namespace {

namespace fs = std::filesystem;

std::string startTimeOf(long process)
{
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int index = 3; index <= 22; ++index) fields >> field;
    return field;
}

// The id of a process that has ended (and been waited for).
long endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::string box(const std::string& type, std::size_t payload)
{
    const std::uint32_t size = std::uint32_t(8 + payload);
    std::string bytes{char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return bytes + type + std::string(payload, '\x01');
}

void write(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

class LeftoverTakesTest : public ::testing::Test {
protected:
    // A folder named after the process, with a take of the given files.
    fs::path folder(long process, const std::string& startTime, const std::string& letters)
    {
        const fs::path made = base / ("wren-" + std::to_string(process) + "-" + startTime + "-" + letters);
        fs::create_directory(made);
        return made;
    }
    static void take(const fs::path& folder, const std::map<AssetType, std::string>& contents)
    {
        TakeFiles files;
        for (const auto& [type, bytes] : contents) {
            files[type] = folder / std::string(rawValue(type)).append("-file");
            write(files[type], bytes);
        }
        ASSERT_TRUE(writeTakeManifest(folder, files));
    }

    QTemporaryDir temporary;
    fs::path base = temporary.path().toStdString();
    long ended = endedProcess();
    // A movie cut short by a kill: a whole fragment, then a fragment cut off.
    std::string headerOnly = box("ftyp", 16) + box("moov", 40);
    std::string cutShortMovie = box("ftyp", 16) + box("moov", 40) + box("moof", 24) + box("mdat", 100) + box("moof", 24).substr(0, 12);
};

TEST_F(LeftoverTakesTest, TakesUpTheTakesOfEndedRunsAndRemovesTheirOtherFolders)
{
    const fs::path movie = folder(ended, "100", "Aaaaaa");
    take(movie, {{AssetType::mainVideo, cutShortMovie}, {AssetType::audioComment, cutShortMovie}, {AssetType::videoComment, ""}});
    const fs::path comments = folder(ended, "100", "Bbbbbb");
    take(comments, {{AssetType::mainVideo, box("ftyp", 16)}, {AssetType::audioComment, cutShortMovie}, {AssetType::metadata, "{}"}});
    const fs::path empty = folder(ended, "100", "Cccccc");
    take(empty, {{AssetType::mainVideo, ""}, {AssetType::audioComment, ""}});
    // Killed while it waited for its first frame: writers opened, nothing recorded.
    const fs::path waited = folder(ended, "100", "Hhhhhh");
    take(waited, {{AssetType::mainVideo, headerOnly}, {AssetType::audioComment, headerOnly}, {AssetType::videoComment, headerOnly}});
    const fs::path export_ = folder(ended, "100", "Dddddd");
    write(export_ / "C0FFEE", "half an export");
    // Never touched: another running instance's, this process's, and folders not named as ours.
    const fs::path running = folder(::getppid(), startTimeOf(::getppid()), "Eeeeee");
    take(running, {{AssetType::mainVideo, cutShortMovie}});
    const fs::path mine = folder(::getpid(), startTimeOf(::getpid()), "Ffffff");
    take(mine, {{AssetType::mainVideo, cutShortMovie}});
    const fs::path older = base / "wren-Gggggg";
    fs::create_directory(older);
    const fs::path someoneElses = base / "wren-scratch";
    fs::create_directory(someoneElses);

    const auto takes = collectLeftoverTakes(base);
    ASSERT_EQ(takes.size(), 2u);
    EXPECT_EQ(takes[0].folder, movie);
    EXPECT_EQ(takes[0].files, (TakeFiles{{AssetType::mainVideo, movie / "mainVideo-file"},
                                         {AssetType::audioComment, movie / "audioComment-file"}}));
    EXPECT_EQ(takes[1].folder, comments);
    EXPECT_EQ(takes[1].files, (TakeFiles{{AssetType::audioComment, comments / "audioComment-file"}}))
        << "a movie without samples, and metadata without its movie, are nothing";
    for (const fs::path& gone : {empty, export_, waited}) EXPECT_FALSE(fs::exists(gone)) << gone;
    for (const fs::path& kept : {movie, comments, running, mine, older, someoneElses}) EXPECT_TRUE(fs::exists(kept)) << kept;
}

TEST_F(LeftoverTakesTest, RemovesOnlyTakeFoldersOfOursAndSetsCommentsAside)
{
    const fs::path movie = folder(ended, "100", "Aaaaaa");
    take(movie, {{AssetType::mainVideo, cutShortMovie}});
    const fs::path notATake = folder(ended, "100", "Bbbbbb");
    const fs::path running = folder(::getppid(), startTimeOf(::getppid()), "Cccccc");
    take(running, {{AssetType::mainVideo, cutShortMovie}});
    const fs::path someoneElses = base / "recording";
    fs::create_directory(someoneElses);
    take(someoneElses, {{AssetType::mainVideo, cutShortMovie}});

    EXPECT_TRUE(removeTakeFolder(movie));
    EXPECT_FALSE(fs::exists(movie));
    for (const fs::path& kept : {notATake, running, someoneElses}) {
        EXPECT_FALSE(removeTakeFolder(kept)) << kept;
        EXPECT_TRUE(fs::exists(kept)) << kept;
    }

    const fs::path comments = folder(ended, "100", "Dddddd");
    take(comments, {{AssetType::audioComment, "aac"}});
    const fs::path aside = keepTakeFolder(comments);
    EXPECT_NE(aside, comments);
    EXPECT_TRUE(fs::exists(aside / "audioComment-file"));
    EXPECT_TRUE(collectLeftoverTakes(base).empty()) << "a take set aside is not taken up again";
}

// A FIFO where a take's manifest or movie should be is no file of the take, and the scan at start
// never waits for a writer to come to it.
TEST_F(LeftoverTakesTest, AFifoInATakeNeverHoldsUpTheScan)
{
    using namespace std::chrono_literals;
    const fs::path pipedManifest = folder(ended, "100", "Aaaaaa");
    const fs::path manifestFifo = pipedManifest / std::string(takeManifestName);
    ASSERT_EQ(::mkfifo(manifestFifo.c_str(), 0600), 0);
    const fs::path pipedMovie = folder(ended, "100", "Bbbbbb");
    const fs::path movieFifo = pipedMovie / "mainVideo-file";
    ASSERT_EQ(::mkfifo(movieFifo.c_str(), 0600), 0);
    write(pipedMovie / "audioComment-file", cutShortMovie);
    ASSERT_TRUE(writeTakeManifest(pipedMovie, {{AssetType::mainVideo, movieFifo},
                                               {AssetType::audioComment, pipedMovie / "audioComment-file"}}));

    auto scan = std::async(std::launch::async, [&] { return collectLeftoverTakes(base); });
    if (scan.wait_for(testing::sanitizerScaled(1000ms)) != std::future_status::ready) {
        ADD_FAILURE() << "the scan did not end within a second";
        // Hand each blocked open of a FIFO a writer, and so its end, until the scan is over.
        while (scan.wait_for(10ms) != std::future_status::ready)
            for (const fs::path& fifo : {manifestFifo, movieFifo})
                if (const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0) ::close(writer);
        return;
    }
    const auto takes = scan.get();
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].folder, pipedMovie);
    EXPECT_EQ(takes[0].files, (TakeFiles{{AssetType::audioComment, pipedMovie / "audioComment-file"}}));
    EXPECT_FALSE(fs::exists(pipedManifest)) << "a folder without a take is removed as an empty one is";
}

// The files a stream names in its folder, read back; a name leading out of the folder is not.
TEST(TakeManifestTest, NamesOnlyFilesOfItsFolder)
{
    QTemporaryDir temporary;
    const fs::path folder = temporary.path().toStdString();
    write(folder / "A1", "movie");
    write(folder / "B2", "sound");
    ASSERT_TRUE(writeTakeManifest(folder, {{AssetType::mainVideo, folder / "A1"}, {AssetType::audioComment, folder / "B2"},
                                           {AssetType::metadata, folder / "C3"}}));
    EXPECT_EQ(readTakeManifest(folder),
              (TakeFiles{{AssetType::mainVideo, folder / "A1"}, {AssetType::audioComment, folder / "B2"}}))
        << "metadata saved only at a stop is not there";

    write(folder / takeManifestName, R"({"mainVideo": "../A1", "audioComment": "/etc/passwd", "videoComment": "B2"})");
    EXPECT_EQ(readTakeManifest(folder), (TakeFiles{{AssetType::videoComment, folder / "B2"}}));
    write(folder / takeManifestName, "not json");
    EXPECT_TRUE(readTakeManifest(folder).empty());
}

} // namespace
} // namespace corvane
