#include "platform/media/MediaAsset.h"
#include "platform/media/MediaLibraries.h"
#include "platform/media/VideoFrameReader.h"

#include "tests/commons/CommonsTestSupport.h"
#include "tests/platform/MediaDecoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace corvane {
namespace {

using ReadCode = MediaReadError::Code;

// 2 s at 30 fps of 320 × 240: the top half spells the frame's index as 8 blocks (white for a 1
// bit), the bottom half is busy enough that a frame takes some 20 KB.
constexpr int damagedFrameCount = 60;

RationalTime damagedFrameTime(int index) { return RationalTime(index * 20 + 10, 600); }

class DamagedMovieTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new wren::test::TemporaryFolder;
        const std::string blocks = "geq=lum='if(lt(Y,120),255*mod(floor(N/pow(2,7-floor(X/40))),2),lum(X,Y))':"
                                   "cb='if(lt(Y,60),128,cb(X,Y))':cr='if(lt(Y,60),128,cr(X,Y))'";
        const std::string command = "ffmpeg -v error -y -f lavfi -i \"testsrc2=s=320x240:r=30:d=2,format=yuv420p," +
                                    blocks + "\" -c:v mpeg4 -q:v 1 -g 10 -movflags +faststart '" +
                                    file("movie.mov").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    static std::filesystem::path file(const std::string& name) { return *folder_ / name; }

    // A copy of the movie under another name.
    static std::filesystem::path copy(const std::string& name)
    {
        std::filesystem::copy_file(file("movie.mov"), file(name), std::filesystem::copy_options::overwrite_existing);
        return file(name);
    }

    static std::unique_ptr<VideoFrameReader> reader(const std::filesystem::path& movie)
    {
        auto asset = MediaAsset::open(movie);
        EXPECT_TRUE(asset) << (asset ? "" : errorDescription(asset.error()));
        if (!asset) return nullptr;
        auto track = (*asset)->firstTrack(MediaType::video);
        auto made = track ? VideoFrameReader::make(**asset, *track) : std::unexpected(track.error());
        EXPECT_TRUE(made) << (made ? "" : errorDescription(made.error()));
        return made ? std::move(*made) : nullptr;
    }

    static int indexOf(const SampleBuffer& sample)
    {
        const AVFrame& frame = *sample.frame;
        int index = 0;
        for (int bit = 0; bit < 8; ++bit)
            index = index * 2 + (frame.data[0][60 * frame.linesize[0] + (40 * bit + 20) * 4] > 128 ? 1 : 0);
        return index;
    }

    static inline wren::test::TemporaryFolder* folder_ = nullptr;
};

// Bad bytes in the middle of the movie fail the frames that hold them; a request at an intact time
// after that reads again, as a decoder started afresh there does.
TEST_F(DamagedMovieTest, AReadAtAnIntactTimeRecoversFromADamagedStretch)
{
    const auto movie = copy("damaged.mov");
    const auto size = std::filesystem::file_size(movie);
    {
        std::fstream out(movie, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(std::streamoff(size / 2));
        std::mt19937 random(47);
        std::string garbage(64 * 1024, '\0');
        for (char& byte : garbage) byte = char(random());
        out.write(garbage.data(), std::streamsize(garbage.size()));
    }
    auto frames = reader(movie);
    ASSERT_TRUE(frames);
    bool failed = false;
    for (int index = 0; index < damagedFrameCount && !failed; ++index)
        failed = !frames->frame(damagedFrameTime(index), VideoOutputSettings{});
    ASSERT_TRUE(failed) << "the damaged stretch was read without a failure";
    for (const int index : {6, 7, 45, 12}) {
        SCOPED_TRACE(index);
        if (index == 45) {
            // Past the stretch the movie may read or fail, but never hangs or gives a wrong frame.
            if (auto after = frames->frame(damagedFrameTime(index), VideoOutputSettings{})) {
                EXPECT_EQ(indexOf(*after), index);
            }
            continue;
        }
        const auto read = frames->frame(damagedFrameTime(index), VideoOutputSettings{});
        ASSERT_TRUE(read) << errorDescription(read.error());
        EXPECT_EQ(indexOf(*read), index);
    }
}

// A movie written with its index in front and cut in half: what is left is read, the movie is as
// long as what can be read, and the log says once that the file is partial (a whole one logs
// nothing).
TEST_F(DamagedMovieTest, AMovieCutAfterItsIndexReadsWhatIsLeft)
{
    routeMediaLibraryErrors(&wren::AppLogger::error); // as the movie module does when loaded
    const auto movie = copy("half.mov");
    std::filesystem::resize_file(movie, std::filesystem::file_size(movie) / 2);
    const wren::test::LogCapture log;
    const auto whole = MediaAsset::open(file("movie.mov"));
    ASSERT_TRUE(whole);
    EXPECT_FALSE((*whole)->indexedDuration());
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    const auto asset = MediaAsset::open(movie);
    ASSERT_TRUE(asset) << errorDescription(asset.error());
    const double seconds = (*asset)->duration().seconds();
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 1.5);
    ASSERT_TRUE((*asset)->indexedDuration()) << "the length its index lists is kept for the user";
    EXPECT_NEAR((*asset)->indexedDuration()->seconds(), 2.0, 0.05);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("\"" + movie.string() + "\" is a partial file"), std::string::npos) << log.errors()[0];
    ASSERT_TRUE(MediaAsset::open(movie));
    EXPECT_EQ(log.errors().size(), 1u) << "said once for the file, however often it is opened";
    auto frames = reader(movie);
    ASSERT_TRUE(frames);
    for (int index = 0; index < int(seconds * 30) - 1; ++index) {
        const auto read = frames->frame(damagedFrameTime(index), VideoOutputSettings{});
        ASSERT_TRUE(read) << index << ": " << errorDescription(read.error());
        EXPECT_EQ(indexOf(*read), index);
    }
}

// A movie emptied while it is read (a file overwritten by another program) fails its next frames
// instead of repeating the last one read as if the movie had ended there.
TEST_F(DamagedMovieTest, AMovieEmptiedWhileItIsReadFails)
{
    const auto movie = copy("emptied.mov");
    auto frames = reader(movie);
    ASSERT_TRUE(frames);
    ASSERT_TRUE(frames->frame(damagedFrameTime(3), VideoOutputSettings{}));
    std::filesystem::resize_file(movie, 0);
    std::optional<MediaReadError> failure;
    for (int index = 4; index < damagedFrameCount && !failure; ++index) {
        auto read = frames->frame(damagedFrameTime(index), VideoOutputSettings{});
        if (!read) failure = read.error();
    }
    ASSERT_TRUE(failure) << "every frame was read from an empty file";
    EXPECT_EQ(failure->code, ReadCode::cutShort);
    // Once failed, it stays failed: the file is empty now.
    EXPECT_FALSE(frames->frame(damagedFrameTime(2), VideoOutputSettings{}));
}

} // namespace
} // namespace corvane
