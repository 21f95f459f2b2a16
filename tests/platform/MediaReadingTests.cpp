#include "platform/media/AssetImageGenerator.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/AudioSampleReader.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/VideoFrameReader.h"

#include "tests/commons/CommonsTestSupport.h"
#include "tests/platform/IndexFrames.h"
#include "tests/platform/MediaDecoding.h"
#include "tests/platform/SyntheticSamples.h"
#include "tests/support/SanitizerScaled.h"
#include "tests/support/TurnedMovie.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <numbers>
#include <random>
#include <stop_token>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using ReadCode = MediaReadError::Code;

using testing::indexOf;
constexpr int frameWidth = testing::indexFrameWidth;
constexpr int frameHeight = testing::indexFrameHeight;
constexpr int frameCount = 40;

int indexOf(const testing::DecodedFrame& frame) { return indexOf(frame.rgba.data(), frameWidth * 4); }

// Frame i of the variable-rate movie: 30 per second, each moved by up to ±6 ms as a screen
// recording's frames are.
double jitteredSeconds(int i) { return i / 30.0 + 0.006 * std::sin(i * 2.3); }

class MediaReadingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new wren::test::TemporaryFolder;
        writeVariableRateMovie(*folder_ / "recording.mov");
        // The same frames through x264 with B-frames: reordered frames and an edit list.
        const auto bframes = (*folder_ / "bframes.mp4").string();
        const std::string command = "ffmpeg -v error -y -i '" + (*folder_ / "recording.mov").string() +
                                    "' -c:v libx264 -bf 2 -g 9 -sc_threshold 0 -fps_mode passthrough -pix_fmt yuv420p '" + bframes + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string tone = "ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 "
                                 "-c:a aac -b:a 192k '" + (*folder_ / "tone.m4a").string() + "'";
        ASSERT_EQ(std::system(tone.c_str()), 0);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    static void writeVariableRateMovie(const std::filesystem::path& file)
    {
        testing::writeIndexMovie(file, frameCount, jitteredSeconds, frameCount / 30.0);
    }

    static std::unique_ptr<VideoFrameReader> videoReader(const std::filesystem::path& file)
    {
        auto asset = MediaAsset::open(file);
        EXPECT_TRUE(asset);
        if (!asset) return nullptr;
        auto track = (*asset)->firstTrack(MediaType::video);
        EXPECT_TRUE(track);
        if (!track) return nullptr;
        auto reader = VideoFrameReader::make(**asset, *track);
        EXPECT_TRUE(reader);
        return reader ? std::move(*reader) : nullptr;
    }

    static inline wren::test::TemporaryFolder* folder_ = nullptr;
};

// Presentation times of every frame, in order, as a full independent decode sees them; the
// frames must spell 0, 1, 2... for the fixture to be of use.
std::vector<std::int64_t> framePresentationTimes(const std::filesystem::path& file, AVRational& timeBase)
{
    const auto media = testing::decodeMedia(file);
    EXPECT_TRUE(media);
    if (!media) return {};
    timeBase = media->timeBase;
    std::vector<std::int64_t> times;
    for (const auto& frame : media->frames) {
        EXPECT_EQ(indexOf(frame), int(times.size()));
        times.push_back(frame.pts);
    }
    EXPECT_EQ(times.size(), std::size_t(frameCount));
    return times;
}

// The index of the frame shown at a time: the last one at or before it, the first before them all.
int expectedIndex(const std::vector<std::int64_t>& times, std::int64_t at)
{
    const auto after = std::upper_bound(times.begin(), times.end(), at);
    return after == times.begin() ? 0 : int(after - times.begin()) - 1;
}

int indexOf(const SampleBuffer& sample)
{
    return indexOf(sample.frame->data[0], sample.frame->linesize[0]);
}

TEST_F(MediaReadingTest, DescribesTheTracksOfARecordedMovie)
{
    auto asset = MediaAsset::open(*folder_ / "recording.mov");
    ASSERT_TRUE(asset);
    ASSERT_EQ((*asset)->tracks().size(), 1u);
    const AssetTrack& track = (*asset)->tracks().front();
    EXPECT_EQ(track.mediaType, MediaType::video);
    EXPECT_EQ(track.trackId, 1);
    EXPECT_EQ(track.timeScale, 600);
    EXPECT_EQ(track.naturalWidth, frameWidth);
    EXPECT_EQ(track.naturalHeight, frameHeight);
    EXPECT_NEAR(track.nominalFrameRate, 30, 0.5);
    EXPECT_EQ(track.timeRange.start, RationalTime::zero());
    EXPECT_EQ(track.duration(), RationalTime(frameCount * 20, 600));
    EXPECT_EQ((*asset)->duration(), RationalTime(frameCount * 20, 600));
    EXPECT_EQ((*asset)->tracks(MediaType::video).size(), 1u);
    EXPECT_TRUE((*asset)->tracks(MediaType::audio).empty());
    EXPECT_TRUE((*asset)->track(1));

    auto audio = MediaAsset::open(*folder_ / "tone.m4a");
    ASSERT_TRUE(audio);
    auto tone = (*audio)->firstTrack(MediaType::audio);
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->sampleRate, 48000);
    EXPECT_EQ(tone->channelCount, 1);
    EXPECT_EQ(tone->duration(), RationalTime(48000, 48000));
}

// Every request gives the exact frame shown at its time, whatever the order of the requests and
// whether the movie reorders its frames (B-frames) or not; sequential requests never seek.
TEST_F(MediaReadingTest, GivesTheExactFrameShownAtEachTime)
{
    for (const char* name : {"recording.mov", "bframes.mp4"}) {
        SCOPED_TRACE(name);
        AVRational timeBase{0, 1};
        const auto times = framePresentationTimes(*folder_ / name, timeBase);
        ASSERT_EQ(times.size(), std::size_t(frameCount));
        ASSERT_EQ(timeBase.num, 1);
        auto reader = videoReader(*folder_ / name);
        ASSERT_TRUE(reader);

        auto check = [&](std::int64_t at) {
            SCOPED_TRACE(at);
            auto sample = reader->frame(RationalTime(at, timeBase.den), VideoOutputSettings{AV_PIX_FMT_RGBA});
            ASSERT_TRUE(sample);
            const int expected = expectedIndex(times, at);
            EXPECT_EQ(indexOf(*sample), expected);
            EXPECT_EQ(sample->presentationTime, RationalTime(times[std::size_t(expected)], timeBase.den));
            if (std::size_t(expected) + 1 < times.size()) {
                const auto next = times[std::size_t(expected) + 1];
                EXPECT_EQ(sample->duration, RationalTime(next - times[std::size_t(expected)], timeBase.den));
            }
        };

        // Forward: each frame's own time, and one unit before the next frame.
        for (std::size_t i = 0; i < times.size(); ++i) {
            check(times[i]);
            if (i + 1 < times.size()) check(times[i + 1] - 1);
        }
        EXPECT_EQ(reader->seekCount(), 0u);

        // Backwards, then in a fixed random order, then before the start and past the end.
        for (std::size_t i = times.size(); i-- > 0;) check(times[i]);
        std::mt19937 random(7);
        std::uniform_int_distribution<std::int64_t> anyTime(0, times.back() + 40);
        for (int i = 0; i < 60; ++i) check(anyTime(random));
        check(-timeBase.den);
        check(times.back() + 10 * timeBase.den);
        EXPECT_GT(reader->seekCount(), 0u);
    }
}

// A time ahead decodes on from the frames in hand while no key frame lies between; past one the
// reader seeks to it and decodes fewer frames, unless it is only a few frames ahead.
TEST_F(MediaReadingTest, DecodesOnToATimeAheadAndSeeksPastAKeyFrame)
{
    // Key frames every 9 frames: 0, 9, 18, 27 and 36; with B-frames between them.
    AVRational timeBase{0, 1};
    const auto times = framePresentationTimes(*folder_ / "bframes.mp4", timeBase);
    ASSERT_EQ(times.size(), std::size_t(frameCount));
    auto reader = videoReader(*folder_ / "bframes.mp4");
    ASSERT_TRUE(reader);
    const struct {
        const char* name;
        int frame;
        std::size_t seeks;
    } steps[] = {
        {"the first frame", 0, 0},
        {"ahead before the next key frame", 7, 0},
        {"past three key frames", 31, 1},
        {"on from there", 35, 1},
        {"over a key frame that is next", 39, 1},
        {"back", 20, 2},
        {"just before the next key frame", 26, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        auto sample = reader->frame(RationalTime(times[std::size_t(step.frame)], timeBase.den), VideoOutputSettings{AV_PIX_FMT_RGBA});
        ASSERT_TRUE(sample);
        EXPECT_EQ(indexOf(*sample), step.frame);
        EXPECT_EQ(reader->seekCount(), step.seeks);
    }
}

// A decode stopped part-way fails as abandoned and leaves the reader able to answer exactly: a
// time before the one abandoned may need B-frames the decoder passed over on its way there.
TEST_F(MediaReadingTest, AnAbandonedDecodeLeavesTheNextRequestsExact)
{
    AVRational timeBase{0, 1};
    const auto times = framePresentationTimes(*folder_ / "bframes.mp4", timeBase);
    ASSERT_EQ(times.size(), std::size_t(frameCount));
    const struct {
        const char* name;
        std::vector<int> abandoned;
        std::vector<int> then;
    } cases[] = {
        // Key frames at 0, 9, 18, 27 and 36: an abandoned time past one seeks to it first.
        {"between the key frame and the time abandoned", {17}, {10, 11, 17}},
        {"at and after the time abandoned", {17}, {17, 20}},
        {"after two abandoned", {17, 35}, {29, 28, 13}},
        {"on from the key frame", {30}, {28, 29, 31}},
        {"before the next key frame", {7}, {4, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = videoReader(*folder_ / "bframes.mp4");
        ASSERT_TRUE(reader);
        ASSERT_TRUE(reader->frame(RationalTime(times[0], timeBase.den)));
        std::stop_source stopped;
        stopped.request_stop();
        for (const int frame : c.abandoned) {
            auto sample = reader->frame(RationalTime(times[std::size_t(frame)], timeBase.den),
                                        VideoOutputSettings{AV_PIX_FMT_RGBA}, stopped.get_token());
            ASSERT_FALSE(sample);
            EXPECT_EQ(sample.error().code, ReadCode::abandoned);
        }
        for (const int frame : c.then) {
            SCOPED_TRACE(frame);
            auto sample = reader->frame(RationalTime(times[std::size_t(frame)], timeBase.den), VideoOutputSettings{AV_PIX_FMT_RGBA});
            ASSERT_TRUE(sample);
            EXPECT_EQ(indexOf(*sample), frame);
        }
    }
}

TEST_F(MediaReadingTest, ConvertsFramesAndMakesImages)
{
    auto reader = videoReader(*folder_ / "recording.mov");
    ASSERT_TRUE(reader);
    auto converted = reader->frame(RationalTime(5, 30), VideoOutputSettings{AV_PIX_FMT_BGRA, 32, 8});
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->frame->format, AV_PIX_FMT_BGRA);
    EXPECT_EQ(converted->frame->width, 32);
    EXPECT_EQ(converted->frame->height, 8);

    auto asset = MediaAsset::open(*folder_ / "bframes.mp4");
    ASSERT_TRUE(asset);
    auto generator = AssetImageGenerator::make(**asset);
    ASSERT_TRUE(generator);
    for (int index : {12, 3, 37}) {
        auto image = (*generator)->image(RationalTime::fromSeconds(jitteredSeconds(index) + 0.001, 600));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), QSize(frameWidth, frameHeight));
        EXPECT_EQ(image->format(), QImage::Format_RGBA8888_Premultiplied);
        EXPECT_EQ(indexOf(image->constBits(), int(image->bytesPerLine())), index);
    }
}

// The tone as generated: 440 Hz at an eighth of full scale, sample 0 at phase 0.
float toneAt(std::int64_t sample) { return float(std::sin(2 * std::numbers::pi * 440 * double(sample) / 48000) / 8); }

std::vector<float> samplesOf(const SampleBuffer& buffer)
{
    const auto* data = reinterpret_cast<const float*>(buffer.frame->extended_data[0]);
    return {data, data + buffer.frame->nb_samples};
}

std::unique_ptr<AudioSampleReader> toneReader(const std::filesystem::path& file, const AudioOutputSettings& output = {})
{
    auto asset = MediaAsset::open(file);
    EXPECT_TRUE(asset);
    if (!asset) return nullptr;
    auto track = (*asset)->firstTrack(MediaType::audio);
    EXPECT_TRUE(track);
    if (!track) return nullptr;
    auto reader = AudioSampleReader::make(**asset, *track, output);
    EXPECT_TRUE(reader);
    return reader ? std::move(*reader) : nullptr;
}

TimeRange sampleRange(std::int64_t start, std::int64_t count) { return {RationalTime(start, 48000), RationalTime(count, 48000)}; }

// The encoder's priming samples are gone: the decoded tone starts at the generated tone's phase
// and lasts exactly as long.
TEST_F(MediaReadingTest, ReadsTheToneSampleExactFromItsFirstRealSample)
{
    auto reader = toneReader(*folder_ / "tone.m4a");
    ASSERT_TRUE(reader);
    auto whole = reader->read({RationalTime::zero(), RationalTime(2, 1)});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->presentationTime, RationalTime::zero());
    EXPECT_EQ(whole->duration, RationalTime(48000, 48000));
    const auto samples = samplesOf(*whole);
    ASSERT_EQ(samples.size(), 48000u);
    double error = 0;
    for (std::size_t i = 64; i < samples.size() - 64; ++i) error = std::max(error, double(std::abs(samples[i] - toneAt(std::int64_t(i)))));
    EXPECT_LT(error, 0.02); // a priming offset of even one sample is far above the coding noise

    // Sequential chunks decode forward into the same samples.
    auto chunked = toneReader(*folder_ / "tone.m4a");
    std::vector<float> joined;
    for (std::int64_t start = 0; start < 48000; start += 1000) {
        auto chunk = chunked->read(sampleRange(start, 1000));
        ASSERT_TRUE(chunk);
        const auto part = samplesOf(*chunk);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, samples);
    EXPECT_EQ(chunked->seekCount(), 0u);

    // Ranges out of order give the same samples as the whole read; past the end nothing more.
    for (const auto& [start, count] : {std::pair{40000, 500}, {3000, 700}, {0, 100}, {47900, 1000}, {25000, 2048}}) {
        SCOPED_TRACE(start);
        auto part = chunked->read(sampleRange(start, count));
        ASSERT_TRUE(part);
        EXPECT_EQ(part->presentationTime, RationalTime(start, 48000));
        const auto got = samplesOf(*part);
        const std::vector<float> want(samples.begin() + start, samples.begin() + std::min(48000, start + count));
        ASSERT_EQ(got.size(), want.size());
        // A decoder restarted by a seek differs from the first run by coding noise, far below
        // the step between neighbouring samples (about 0.007) that a misplaced sample would show.
        for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-3) << i;
    }
    EXPECT_GT(chunked->seekCount(), 0u);
}

TEST_F(MediaReadingTest, ConvertsSamplesToTheRequestedFormat)
{
    auto reader = toneReader(*folder_ / "tone.m4a", {AV_SAMPLE_FMT_S16, 44100, 2});
    ASSERT_TRUE(reader);
    auto whole = reader->read({RationalTime::zero(), RationalTime(1, 1)});
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->frame->nb_samples, 44100);
    EXPECT_EQ(whole->frame->ch_layout.nb_channels, 2);
    const auto* data = reinterpret_cast<const std::int16_t*>(whole->frame->data[0]);
    for (int i = 1000; i < 44000; i += 997) {
        const double want = std::sin(2 * std::numbers::pi * 440 * i / 44100) / 8 * 32768;
        // swresample spreads the mono channel over both at the centre mix level, -3 dB.
        EXPECT_NEAR(data[2 * i], want * std::numbers::sqrt2 / 2, 200) << i;
        EXPECT_EQ(data[2 * i], data[2 * i + 1]);
    }
}

// A recording whose program died while it wrote a fragment ends inside that fragment: it is read
// up to its last whole fragment, its description agreeing with what decodes.
TEST_F(MediaReadingTest, ReadsACutShortRecordingUpToItsLastWholeFragment)
{
    const auto whole = *folder_ / "fragments.mov";
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=size=64x48:rate=30 -t 3 -c:v libx264 "
                                "-preset ultrafast -video_track_timescale 600 -movflags +delay_moov+default_base_moof "
                                "-frag_duration 1000000 -f mov '" + whole.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto bytes = testing::readBytes(whole);
    // Three fragments of a second: the cut falls into the data of the third.
    std::vector<std::size_t> fragments;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const std::size_t size = (std::size_t(bytes[at]) << 24) | (std::size_t(bytes[at + 1]) << 16) |
                                 (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (std::string(bytes.begin() + long(at + 4), bytes.begin() + long(at + 8)) == "moof") fragments.push_back(at);
        ASSERT_GE(size, 8u);
        at += size;
    }
    ASSERT_EQ(fragments.size(), 3u);
    struct Case {
        const char* name;
        std::size_t length;
        double seconds;
    };
    for (const Case& c : {Case{"inside the data", fragments[2] + 600, 2.0}, Case{"after a header", fragments[2] + 8, 2.0},
                          Case{"whole", bytes.size(), 3.0}}) {
        SCOPED_TRACE(c.name);
        const auto file = *folder_ / "cut.mov";
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(c.length));
        const auto asset = MediaAsset::open(file);
        ASSERT_TRUE(asset);
        EXPECT_NEAR((*asset)->duration().seconds(), c.seconds, 0.001);
        auto reader = videoReader(file);
        ASSERT_TRUE(reader);
        // Every frame decodes, up to the last one, and nothing fails on the way.
        for (int frame = 0; frame < int(c.seconds * 30); ++frame)
            ASSERT_TRUE(reader->frame(RationalTime(frame * 20 + 10, 600))) << frame;
        const auto last = reader->frame((*asset)->duration());
        ASSERT_TRUE(last);
        EXPECT_EQ(last->presentationTime, RationalTime(int(c.seconds * 30) * 20 - 20, 600));
    }
}

// A movie tagged to be shown a quarter turn clockwise is described and read upright, in every
// format its frames are asked in (the compositor takes them as decoded, images as RGBA).
TEST_F(MediaReadingTest, ReadsATurnedMovieUpright)
{
    const auto file = *folder_ / "turned.mov";
    ASSERT_TRUE(testing::writeTurnedMovie(file));
    const auto asset = MediaAsset::open(file);
    ASSERT_TRUE(asset);
    const auto track = (*asset)->firstTrack(MediaType::video);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->rotation, 90);
    EXPECT_EQ(track->naturalWidth, testing::turnedCodedHeight);
    EXPECT_EQ(track->naturalHeight, testing::turnedCodedWidth);

    auto images = AssetImageGenerator::make(**asset);
    ASSERT_TRUE(images);
    const auto image = (*images)->image(RationalTime(10, 600));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), QSize(testing::turnedCodedHeight, testing::turnedCodedWidth));
    EXPECT_GT(qBlue(image->pixel(16, 4)), 200) << "the coded left edge is on top";
    EXPECT_GT(qRed(image->pixel(16, 48)), 200);
    EXPECT_LT(qBlue(image->pixel(16, 48)), 60);

    auto reader = videoReader(file);
    ASSERT_TRUE(reader);
    for (const AVPixelFormat format : {AV_PIX_FMT_NONE, AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV422P}) {
        SCOPED_TRACE(format);
        const auto frame = reader->frame(RationalTime(10, 600), VideoOutputSettings{format});
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->frame->width, testing::turnedCodedHeight);
        EXPECT_EQ(frame->frame->height, testing::turnedCodedWidth);
    }
    // A size asked is the size as shown.
    const auto scaled = reader->frame(RationalTime(10, 600), VideoOutputSettings{AV_PIX_FMT_RGBA, 16, 32});
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->frame->width, 16);
    EXPECT_EQ(scaled->frame->height, 32);
}

TEST_F(MediaReadingTest, ReportsFilesAndTracksItCannotRead)
{
    const auto text = *folder_ / "notes.mov";
    std::ofstream(text) << "not a movie at all";
    for (const auto& file : {*folder_ / "missing.mov", text}) {
        auto asset = MediaAsset::open(file);
        ASSERT_FALSE(asset);
        EXPECT_EQ(asset.error().code, ReadCode::cannotOpen);
    }

    auto asset = MediaAsset::open(*folder_ / "recording.mov");
    ASSERT_TRUE(asset);
    EXPECT_EQ((*asset)->track(7).error().code, ReadCode::noSuchTrack);
    EXPECT_EQ((*asset)->firstTrack(MediaType::audio).error().code, ReadCode::noSuchTrack);
    const AssetTrack video = (*asset)->tracks().front();
    EXPECT_EQ(AudioSampleReader::make(**asset, video).error().code, ReadCode::noSuchTrack);

    auto reader = VideoFrameReader::make(**asset, video);
    ASSERT_TRUE(reader);
    EXPECT_EQ((*reader)->frame(RationalTime::invalid()).error().code, ReadCode::invalidTime);
}

// What is no regular file is refused before anything reads it: a FIFO without a writer would
// otherwise block the reader for ever. A file cut short still opens up to its last whole part.
TEST_F(MediaReadingTest, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    const auto fifo = *folder_ / "camera.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto locked = *folder_ / "locked.mov";
    std::filesystem::copy_file(*folder_ / "recording.mov", locked, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    const auto bytes = testing::readBytes(*folder_ / "recording.mov");
    const auto half = *folder_ / "half.mov";
    std::ofstream(half, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() / 2));

    enum class Outcome { refused, opensOrRefused };
    const struct {
        const char* name;
        std::filesystem::path file;
        Outcome outcome;
    } cases[] = {
        {"a FIFO without a writer", fifo, Outcome::refused},
        {"a folder", folder_->path(), Outcome::refused},
        {"a device", "/dev/zero", Outcome::refused},
        {"a file of mode 000", locked, Outcome::refused},
        {"a missing file", *folder_ / "missing.mov", Outcome::refused},
        {"a file cut to half its length", half, Outcome::opensOrRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file == locked && ::geteuid() == 0) continue; // the superuser reads it all the same
        auto opening = std::async(std::launch::async, [&] { return MediaAsset::open(c.file); });
        if (opening.wait_for(testing::sanitizerScaled(1000ms)) != std::future_status::ready) {
            ADD_FAILURE() << "opening did not return within a second";
            // Hand each blocked open of the FIFO a writer, and so its end, until the reader gives up.
            while (opening.wait_for(10ms) != std::future_status::ready) {
                const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
            }
            continue;
        }
        const auto asset = opening.get();
        if (c.outcome == Outcome::refused || !asset) {
            ASSERT_FALSE(asset);
            EXPECT_EQ(asset.error().code, ReadCode::cannotOpen);
            continue;
        }
        // What opens describes a video track whose first frame decodes.
        auto reader = videoReader(half);
        ASSERT_TRUE(reader);
        EXPECT_TRUE(reader->frame(RationalTime::zero()));
    }
}

} // namespace
} // namespace corvane
