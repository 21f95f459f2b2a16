#include "platform/media/AssetWriter.h"

#include "commons/logging/AppLogger.h"
#include "platform/media/MediaInput.h"
#include "platform/media/MediaLibraries.h"
#include "platform/system/SerialQueue.h"

#include "tests/commons/CommonsTestSupport.h"
#include "tests/platform/MediaDecoding.h"
#include "tests/platform/StandardErrorText.h"
#include "tests/platform/SyntheticSamples.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::bgr0Frame;
using testing::toneSample;
using testing::videoSample;
using WriterCode = MediaWriterError::Code;
using WriterStatus = AssetWriter::Status;

constexpr AssetWriterSettings monoAac{.codec = AssetWriterSettings::Codec::aac, .channels = 1, .sampleRate = 44100};

AssetWriterSettings h264(int width, int height) { return {.width = width, .height = height}; }

// The times of a movie's key frames in seconds, as its video packets are flagged, in file order.
std::vector<double> keyFrameSeconds(const std::filesystem::path& file)
{
    std::vector<double> seconds;
    auto input = openMediaInput(file);
    EXPECT_TRUE(input);
    if (!input) return seconds;
    ffmpeg::PacketPtr packet(av_packet_alloc());
    while (av_read_frame(input->get(), packet.get()) >= 0) {
        const AVStream& stream = *(*input)->streams[packet->stream_index];
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (packet->flags & AV_PKT_FLAG_KEY))
            seconds.push_back(double(packet->pts) * av_q2d(stream.time_base));
        av_packet_unref(packet.get());
    }
    return seconds;
}

// Holds a writer's queue busy, so that samples pile up in the writer's own queue.
class PausedQueue {
public:
    PausedQueue() : queue_(std::make_shared<SerialQueue>("test.writer"))
    {
        queue_->async([future = resume_.get_future().share()] { future.wait(); });
    }
    ~PausedQueue() { resume(); }
    const std::shared_ptr<SerialQueue>& queue() const { return queue_; }
    // Lets the queue run, and waits for what is on it.
    void resume()
    {
        if (!resumed_) resume_.set_value();
        resumed_ = true;
        queue_->sync([] {});
    }

private:
    std::shared_ptr<SerialQueue> queue_;
    std::promise<void> resume_;
    bool resumed_ = false;
};

class AssetWriterTest : public ::testing::Test {
protected:
    std::unique_ptr<AssetWriter> started(const std::filesystem::path& file, AssetFileType type, MediaType mediaType,
                                         std::optional<AssetWriterSettings> settings,
                                         std::shared_ptr<SerialQueue> queue = nullptr)
    {
        auto made = queue ? AssetWriter::make(file, type, std::move(queue)) : AssetWriter::make(file, type);
        EXPECT_TRUE(made);
        if (!made) return nullptr;
        auto writer = std::move(*made);
        EXPECT_TRUE(writer->canAddInput(mediaType, settings));
        writer->addInput(mediaType, settings);
        writer->setExpectsMediaDataInRealTime(true);
        EXPECT_TRUE(writer->startWriting());
        writer->startSession(testing::clockTime(0));
        return writer;
    }

    // Finishes the writer and waits until its completion ran.
    static void finish(AssetWriter& writer)
    {
        std::promise<void> done;
        writer.finishWriting([&] { done.set_value(); });
        ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
    }

    // Tone buffers of 1024 samples at 48 kHz from `from` seconds for `seconds`, each at its time.
    static std::vector<SampleBuffer> tone(double from, double seconds)
    {
        std::vector<SampleBuffer> buffers;
        const auto count = std::int64_t(seconds * 48000) / 1024;
        for (std::int64_t i = 0; i < count; ++i)
            buffers.push_back(toneSample(i * 1024, 1024, from + double(i * 1024) / 48000));
        return buffers;
    }

    wren::test::TemporaryFolder folder_;
};

// Screen frames (BGR0) and camera frames (yuyv422, full-range yuvj420p) at 30 per second become
// an H.264 QuickTime movie on a 600 time scale, frame by frame with their colours; an odd size
// is padded to even, and without a size in the settings the first frame gives it.
TEST_F(AssetWriterTest, WritesFramesOfAnyPixelFormatIntoAQuickTimeMovie)
{
    struct Case {
        const char* file;
        AVPixelFormat format;
        int width, height, frames;
        bool sizeInSettings;
        int encodedWidth, encodedHeight;
    };
    for (const Case& c : {Case{"screen", AV_PIX_FMT_BGR0, 320, 240, 60, true, 320, 240},
                          Case{"odd", AV_PIX_FMT_BGR0, 161, 121, 10, false, 162, 122},
                          Case{"yuyv", AV_PIX_FMT_YUYV422, 160, 120, 10, true, 160, 120},
                          Case{"jpeg", AV_PIX_FMT_YUVJ420P, 160, 120, 10, true, 160, 120}}) {
        SCOPED_TRACE(c.file);
        const auto file = folder_ / c.file;
        auto settings = c.sizeInSettings ? std::optional(h264(c.width, c.height)) : std::nullopt;
        auto writer = started(file, AssetFileType::quickTimeMovie, MediaType::video, settings);
        ASSERT_TRUE(writer);
        for (int i = 0; i < c.frames; ++i) {
            while (!writer->isReadyForMoreMediaData()) std::this_thread::yield();
            ASSERT_TRUE(writer->append(videoSample(testing::cameraFrame(c.width, c.height, i, c.format), i / 30.0)));
        }
        writer->endSession(testing::clockTime(c.frames / 30.0));
        finish(*writer);
        EXPECT_EQ(writer->status(), WriterStatus::completed);

        auto probed = testing::probe(file);
        EXPECT_EQ(probed["codec_name"], "h264");
        EXPECT_EQ(probed["width"], std::to_string(c.encodedWidth));
        EXPECT_EQ(probed["height"], std::to_string(c.encodedHeight));
        EXPECT_EQ(probed["r_frame_rate"], "30/1");
        EXPECT_NEAR(std::stod(probed["duration"]), c.frames / 30.0, 0.002);
        EXPECT_NE(probed["format_format_name"].find("mov"), std::string::npos);
        EXPECT_EQ(testing::majorBrand(testing::readBytes(file)), "qt  ");

        const auto media = testing::decodeMedia(file);
        ASSERT_TRUE(media);
        EXPECT_EQ(media->timeBase.den, 600);
        ASSERT_EQ(media->frames.size(), std::size_t(c.frames));
        for (int i = 0; i < c.frames; ++i) {
            SCOPED_TRACE(i);
            const auto& frame = media->frames[std::size_t(i)];
            EXPECT_EQ(frame.pts, 20 * i);
            const auto left = frame.pixel(media->width, c.width / 4, c.height / 2);
            EXPECT_TRUE(testing::near(left, testing::frameColors[std::size_t(i) % 10], 16))
                << left[0] << "," << left[1] << "," << left[2];
            EXPECT_TRUE(testing::near(frame.pixel(media->width, c.width * 3 / 4, c.height / 2), testing::rightColor, 16));
            const auto corner = frame.pixel(media->width, media->width - 1, media->height - 1);
            EXPECT_TRUE(testing::near(corner, testing::rightColor, 16)) << corner[0] << "," << corner[1] << "," << corner[2];
        }
    }
}

// Frames are placed relative to the session start: a frame shown across the start is shown from
// it, one presented at the start with a duration lasts that long, frames at or after the end are
// dropped and the last frame lasts until the end.
// While it writes, the file is a fragmented movie that plays up to its last whole second, so a
// crash loses little; finished, it is a regular movie with one sample table, as before.
TEST_F(AssetWriterTest, LeavesAPlayableMovieWhileWritingAndARegularOneAtItsEnd)
{
    const auto file = folder_ / "fragments.mov";
    auto writer = started(file, AssetFileType::quickTimeMovie, MediaType::video, h264(64, 48));
    ASSERT_TRUE(writer);
    for (int i = 0; i < 75; ++i) {
        while (!writer->isReadyForMoreMediaData()) std::this_thread::yield();
        ASSERT_TRUE(writer->append(videoSample(bgr0Frame(64, 48, i), i / 30.0)));
    }
    // Two whole seconds are in the file before the writer is finished, or dropped, or killed.
    const auto seconds = [&] { return std::atof(testing::probe(file)["duration"].c_str()); };
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (seconds() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    const auto partial = testing::decodeMedia(file);
    ASSERT_TRUE(partial);
    EXPECT_GE(partial->frames.size(), 60u);
    EXPECT_EQ(partial->timeBase.den, 600);
    EXPECT_TRUE(testing::topLevelAtom(testing::readBytes(file), "moof"));

    writer->endSession(testing::clockTime(2.5));
    finish(*writer);
    ASSERT_EQ(writer->status(), WriterStatus::completed);
    const auto bytes = testing::readBytes(file);
    EXPECT_FALSE(testing::topLevelAtom(bytes, "moof"));
    EXPECT_TRUE(testing::topLevelAtom(bytes, "moov"));
    EXPECT_NEAR(std::stod(testing::probe(file)["duration"]), 2.5, 0.002);
    const auto whole = testing::decodeMedia(file);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->frames.size(), 75u);
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder_.path())), 1) << "no copy is left";
}

// A seek into a take decodes from the key frame before it: whatever the frame rate, there is
// one at least every two seconds, the first frame and the last two seconds included.
TEST_F(AssetWriterTest, WritesAKeyFrameAtLeastEveryTwoSeconds)
{
    constexpr double takeSeconds = 5;
    for (const int rate : {10, 30, 60}) {
        SCOPED_TRACE(rate);
        const auto file = folder_ / ("take" + std::to_string(rate) + ".mov");
        auto writer = started(file, AssetFileType::quickTimeMovie, MediaType::video, h264(64, 48));
        ASSERT_TRUE(writer);
        for (int i = 0; i < int(takeSeconds) * rate; ++i) {
            while (!writer->isReadyForMoreMediaData()) std::this_thread::yield();
            ASSERT_TRUE(writer->append(videoSample(bgr0Frame(64, 48, i), double(i) / rate)));
        }
        writer->endSession(testing::clockTime(takeSeconds));
        finish(*writer);
        ASSERT_EQ(writer->status(), WriterStatus::completed);

        const auto keys = keyFrameSeconds(file);
        ASSERT_FALSE(keys.empty());
        EXPECT_EQ(keys.front(), 0);
        for (std::size_t i = 1; i < keys.size(); ++i) EXPECT_LE(keys[i] - keys[i - 1], 2.0) << "after " << keys[i - 1];
        EXPECT_LE(takeSeconds - keys.back(), 2.0);
    }
}

TEST_F(AssetWriterTest, PlacesFramesInTheSessionAndTrimsThemToIt)
{
    struct Frame {
        double time;
        std::optional<double> duration = std::nullopt;
    };
    struct Case {
        const char* file;
        std::vector<Frame> frames;
        double end;
        std::vector<std::pair<std::int64_t, int>> expected; // pts on 1/600 s, index of the frame shown
        std::int64_t trackDuration;
    };
    const std::vector<Case> cases{
        {"before-start", {{-0.2}, {-0.1}, {0.1}, {0.2}, {0.3}}, 0.35, {{0, 1}, {60, 2}, {120, 3}, {180, 4}}, 210},
        {"first-at-start", {{0.0, 0.2}, {0.2}, {0.3}}, 0.5, {{0, 0}, {120, 1}, {180, 2}}, 300},
        {"after-end", {{0.0}, {0.1}, {0.2}, {0.3}, {0.4}}, 0.25, {{0, 0}, {60, 1}, {120, 2}}, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto file = folder_ / c.file;
        PausedQueue paused;
        auto writer = started(file, AssetFileType::quickTimeMovie, MediaType::video, h264(64, 48), paused.queue());
        ASSERT_TRUE(writer);
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            ASSERT_TRUE(writer->append(videoSample(bgr0Frame(64, 48, int(i)), c.frames[i].time, c.frames[i].duration)));
        writer->endSession(testing::clockTime(c.end));
        paused.resume();
        finish(*writer);
        ASSERT_EQ(writer->status(), WriterStatus::completed);

        const auto media = testing::decodeMedia(file);
        ASSERT_TRUE(media);
        ASSERT_EQ(media->frames.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(media->frames[i].pts, c.expected[i].first);
            EXPECT_TRUE(testing::near(media->frames[i].pixel(64, 16, 24),
                                      testing::frameColors[std::size_t(c.expected[i].second)], 16));
        }
        const auto duration = testing::containerDuration(file);
        ASSERT_TRUE(duration);
        EXPECT_EQ(duration->stream, c.trackDuration);
    }
}

// A 440 Hz tone in 16-bit stereo at 48 kHz becomes AAC-LC, mono, 44.1 kHz, in an M4A file.
TEST_F(AssetWriterTest, WritesAudioAsMonoAacInAnM4aFile)
{
    const auto file = folder_ / "comment";
    auto writer = started(file, AssetFileType::appleM4A, MediaType::audio, monoAac);
    ASSERT_TRUE(writer);
    for (const auto& buffer : tone(0, 2.0)) {
        while (!writer->isReadyForMoreMediaData()) std::this_thread::yield();
        ASSERT_TRUE(writer->append(buffer));
    }
    writer->endSession(testing::clockTime(2.0));
    finish(*writer);
    ASSERT_EQ(writer->status(), WriterStatus::completed);

    auto probed = testing::probe(file);
    EXPECT_EQ(probed["codec_name"], "aac");
    EXPECT_EQ(probed["profile"], "LC");
    EXPECT_EQ(probed["channels"], "1");
    EXPECT_EQ(probed["channel_layout"], "mono");
    EXPECT_EQ(probed["sample_rate"], "44100");
    EXPECT_NEAR(std::stod(probed["duration"]), 1.984, 0.03); // whole buffers: 93 × 1024 / 48000 s
    EXPECT_NE(probed["format_format_name"].find("m4a"), std::string::npos);
    EXPECT_EQ(testing::majorBrand(testing::readBytes(file)), "M4A ");

    const auto audio = testing::decodeAudio(file);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->sampleRate, 44100);
    EXPECT_EQ(audio->channels, 1);
    // The tone's pitch survives: 880 zero crossings a second.
    int crossings = 0;
    for (std::size_t i = 44100 / 2; i < 44100 * 3 / 2; ++i)
        crossings += (audio->samples[i - 1] < 0) != (audio->samples[i] < 0);
    EXPECT_NEAR(crossings, 880, 8);
}

// The first audio sample's time places the track (silence before it); samples before the start
// and after the end are trimmed; a gap of dropped samples keeps the rest at their times.
TEST_F(AssetWriterTest, PlacesAudioInTheSessionAndTrimsItToIt)
{
    struct Case {
        const char* file;
        double from, seconds, end;
        std::optional<std::size_t> dropped; // a buffer left out
        double expectedFirstLoud, expectedLength;
    };
    const double toneLength = 46 * 1024 / 48000.0; // whole buffers in a second
    for (const Case& c : {Case{"late", 0.25, 1.0, 1.5, std::nullopt, 0.25, 0.25 + toneLength},
                          Case{"early", -0.3, 0.9, 0.5, std::nullopt, 0.0, 0.5},
                          Case{"gap", 0.0, 1.0, 1.5, 10, 0.0, toneLength}}) {
        SCOPED_TRACE(c.file);
        const auto file = folder_ / c.file;
        PausedQueue paused;
        auto writer = started(file, AssetFileType::appleM4A, MediaType::audio, monoAac, paused.queue());
        ASSERT_TRUE(writer);
        auto buffers = tone(c.from, c.seconds);
        if (c.dropped) buffers.erase(buffers.begin() + std::ptrdiff_t(*c.dropped));
        std::size_t appended = 0;
        for (const auto& buffer : buffers) appended += writer->append(buffer);
        ASSERT_EQ(appended, buffers.size());
        writer->endSession(testing::clockTime(c.end));
        paused.resume();
        finish(*writer);
        ASSERT_EQ(writer->status(), WriterStatus::completed);

        EXPECT_NEAR(std::stod(testing::probe(file)["duration"]), c.expectedLength, 0.003);
        const auto audio = testing::decodeAudio(file);
        ASSERT_TRUE(audio);
        EXPECT_NEAR(double(audio->firstLoud()) / 44100, c.expectedFirstLoud, 0.01);
        // FFmpeg's decoder keeps the padding of the last AAC frame.
        EXPECT_GE(audio->samples.size() + 10, std::size_t(c.expectedLength * 44100));
        EXPECT_LE(audio->samples.size(), std::size_t(c.expectedLength * 44100) + 1024 + 10);
    }
}

// While the writer's queue is full, it says so and refuses samples, for the caller to drop; once
// the queue moves on it takes samples again. Refused samples are not written.
TEST_F(AssetWriterTest, RefusesSamplesWhileItsQueueIsFull)
{
    struct Case {
        const char* file;
        AssetFileType type;
        MediaType mediaType;
        std::optional<AssetWriterSettings> settings;
    };
    for (const Case& c : {Case{"video", AssetFileType::quickTimeMovie, MediaType::video, h264(64, 48)},
                          Case{"audio", AssetFileType::appleM4A, MediaType::audio, monoAac}}) {
        SCOPED_TRACE(c.file);
        const auto file = folder_ / c.file;
        PausedQueue paused;
        auto writer = started(file, c.type, c.mediaType, c.settings, paused.queue());
        ASSERT_TRUE(writer);
        auto sample = [&](int i) {
            return c.mediaType == MediaType::video ? videoSample(bgr0Frame(64, 48, i), i / 30.0)
                                                   : toneSample(i * 1024, 1024, i * 1024 / 48000.0);
        };
        int accepted = 0;
        while (writer->isReadyForMoreMediaData() && accepted < 1000) ASSERT_TRUE(writer->append(sample(accepted++)));
        EXPECT_GT(accepted, 1);
        EXPECT_LT(accepted, 1000);
        EXPECT_FALSE(writer->append(sample(accepted)));
        paused.resume();
        EXPECT_TRUE(writer->isReadyForMoreMediaData());
        EXPECT_TRUE(writer->append(sample(accepted + 1)));
        writer->endSession(testing::clockTime(10));
        finish(*writer);
        ASSERT_EQ(writer->status(), WriterStatus::completed);
        if (c.mediaType == MediaType::video) {
            const auto media = testing::decodeMedia(file);
            ASSERT_TRUE(media);
            EXPECT_EQ(media->frames.size(), std::size_t(accepted + 1));
        }
    }
}

// A file that cannot be created fails startWriting with the error; the failed writer takes no
// sample and its finish still completes, once.
TEST_F(AssetWriterTest, ReportsAFileThatCannotBeCreated)
{
    struct Case {
        const char* name;
        AssetFileType type;
        MediaType mediaType;
        std::optional<AssetWriterSettings> settings;
        std::filesystem::path file;
    };
    const auto missing = folder_ / "missing" / "file";
    for (const Case& c : {Case{"video", AssetFileType::quickTimeMovie, MediaType::video, h264(64, 48), missing},
                          Case{"video without size", AssetFileType::quickTimeMovie, MediaType::video, std::nullopt, missing},
                          Case{"audio", AssetFileType::appleM4A, MediaType::audio, monoAac, missing}}) {
        SCOPED_TRACE(c.name);
        auto made = AssetWriter::make(c.file, c.type);
        ASSERT_TRUE(made);
        AssetWriter& writer = **made;
        writer.addInput(c.mediaType, c.settings);
        EXPECT_FALSE(writer.startWriting());
        EXPECT_EQ(writer.status(), WriterStatus::failed);
        ASSERT_TRUE(writer.error());
        EXPECT_EQ(writer.error()->code, WriterCode::cannotOpenOutput);
        EXPECT_NE(errorFailureReason(*writer.error()).value_or(""), "");
        writer.startSession(testing::clockTime(0));
        EXPECT_FALSE(writer.isReadyForMoreMediaData());
        EXPECT_FALSE(writer.append(videoSample(bgr0Frame(64, 48, 0), 0)));

        std::atomic<int> calls = 0;
        std::promise<void> done;
        writer.finishWriting([&] {
            ++calls;
            done.set_value();
        });
        ASSERT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
        made->reset(); // joins the writer's thread: nothing else can come
        EXPECT_EQ(calls, 1);
    }
    EXPECT_FALSE(AssetWriter::make("", AssetFileType::quickTimeMovie));
}

// A file that takes no bytes fails the writer once its first fragment is due, with the error.
TEST_F(AssetWriterTest, AFullDiskFailsTheWriterAtItsFirstFragment)
{
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    auto writer = started("/dev/full", AssetFileType::appleM4A, MediaType::audio, monoAac);
    ASSERT_TRUE(writer);
    for (const auto& buffer : tone(0, 2.5)) {
        while (!writer->isReadyForMoreMediaData() && writer->status() == WriterStatus::writing) std::this_thread::yield();
        writer->append(buffer);
    }
    finish(*writer);
    EXPECT_EQ(writer->status(), WriterStatus::failed);
    ASSERT_TRUE(writer->error());
    EXPECT_EQ(writer->error()->code, WriterCode::writingFailed);
    writer.reset();
    EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a failed writer removes nothing";
}

// A frame the converter cannot read fails the writer with the error; it then refuses samples
// and still completes its finish.
TEST_F(AssetWriterTest, FailsOnAnEncodingErrorAndStillCompletes)
{
    auto writer = started(folder_ / "failed", AssetFileType::quickTimeMovie, MediaType::video, h264(64, 48));
    ASSERT_TRUE(writer);
    AVFrame* unreadable = av_frame_alloc(); // pixels in video memory, which swscale cannot reach
    unreadable->format = AV_PIX_FMT_VAAPI;
    unreadable->width = 64;
    unreadable->height = 48;
    ASSERT_TRUE(writer->append(videoSample(bgr0Frame(64, 48, 0), 0)));
    ASSERT_TRUE(writer->append(videoSample(unreadable, 1 / 30.0)));
    finish(*writer);
    EXPECT_EQ(writer->status(), WriterStatus::failed);
    ASSERT_TRUE(writer->error());
    EXPECT_EQ(writer->error()->code, WriterCode::cannotConvertFrame);
    EXPECT_FALSE(writer->isReadyForMoreMediaData());
    EXPECT_FALSE(writer->append(videoSample(bgr0Frame(64, 48, 0), 1)));
}

// The completion runs once, after the file is whole: it decodes in the completion itself. The
// writer may be dropped there, on its own thread. A second finish completes too, and later
// samples are refused.
TEST_F(AssetWriterTest, CompletesOnceWithTheFileWhole)
{
    const auto file = folder_ / "whole";
    auto writer = started(file, AssetFileType::quickTimeMovie, MediaType::video, h264(64, 48));
    ASSERT_TRUE(writer);
    for (int i = 0; i < 20; ++i) {
        while (!writer->isReadyForMoreMediaData()) std::this_thread::yield();
        ASSERT_TRUE(writer->append(videoSample(bgr0Frame(64, 48, i), i / 30.0)));
    }
    std::atomic<int> calls = 0;
    std::atomic<int> secondCalls = 0;
    WriterStatus statusInCompletion = WriterStatus::unknown;
    std::size_t framesInCompletion = 0;
    std::promise<void> done;
    writer->finishWriting([&] {
        ++calls;
        statusInCompletion = writer->status();
        const auto media = testing::decodeMedia(file);
        framesInCompletion = media ? media->frames.size() : 0;
        EXPECT_FALSE(writer->append(videoSample(bgr0Frame(64, 48, 0), 1)));
    });
    writer->finishWriting([&] {
        ++secondCalls;
        writer.reset(); // dropped on its own thread
        done.set_value();
    });
    ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(statusInCompletion, WriterStatus::completed);
    EXPECT_EQ(framesInCompletion, 20u);
}

// Cancelling removes the partial file; a writer dropped unfinished leaves a whole file of what
// it had encoded. Either way nothing is written afterwards.
TEST_F(AssetWriterTest, CancelRemovesTheFileAndDroppingLeavesItWhole)
{
    const auto cancelledFile = folder_ / "cancelled";
    auto cancelled = started(cancelledFile, AssetFileType::quickTimeMovie, MediaType::video, h264(64, 48));
    ASSERT_TRUE(cancelled);
    for (int i = 0; i < 5; ++i) cancelled->append(videoSample(bgr0Frame(64, 48, i), i / 30.0));
    cancelled->cancelWriting();
    EXPECT_EQ(cancelled->status(), WriterStatus::cancelled);
    EXPECT_FALSE(std::filesystem::exists(cancelledFile));
    EXPECT_FALSE(cancelled->append(videoSample(bgr0Frame(64, 48, 0), 1)));
    std::promise<void> completed;
    cancelled->finishWriting([&] { completed.set_value(); });
    EXPECT_EQ(completed.get_future().wait_for(10s), std::future_status::ready);
    cancelled.reset();
    EXPECT_FALSE(std::filesystem::exists(cancelledFile));

    const auto droppedFile = folder_ / "dropped";
    auto queue = std::make_shared<SerialQueue>("test.dropped");
    auto dropped = started(droppedFile, AssetFileType::appleM4A, MediaType::audio, monoAac, queue);
    ASSERT_TRUE(dropped);
    for (const auto& buffer : tone(0, 0.5)) ASSERT_TRUE(dropped->append(buffer));
    queue->sync([] {}); // encoded
    dropped.reset();
    const auto bytes = testing::readBytes(droppedFile);
    EXPECT_TRUE(testing::topLevelAtom(bytes, "moov")) << "the header is written when the writer goes";
}

// x264 prints its settings and statistics through FFmpeg's log: nothing of it, nor of the AAC
// encoder, reaches standard error from the writers' threads.
TEST_F(AssetWriterTest, PrintsNothingToStandardError)
{
    // As the movie module does when it is opened.
    routeMediaLibraryErrors(&wren::AppLogger::error);
    StandardErrorText standardError;
    auto video = started(folder_ / "video", AssetFileType::quickTimeMovie, MediaType::video, h264(64, 48));
    auto audio = started(folder_ / "audio", AssetFileType::appleM4A, MediaType::audio, monoAac);
    ASSERT_TRUE(video && audio);
    for (int i = 0; i < 5; ++i) {
        while (!video->isReadyForMoreMediaData()) std::this_thread::yield();
        ASSERT_TRUE(video->append(videoSample(bgr0Frame(64, 48, i), i / 30.0)));
    }
    for (const auto& buffer : tone(0, 0.2)) ASSERT_TRUE(audio->append(buffer));
    finish(*video);
    finish(*audio);
    EXPECT_EQ(video->status(), WriterStatus::completed);
    EXPECT_EQ(audio->status(), WriterStatus::completed);
    EXPECT_EQ(standardError.text(), "");
}

TEST_F(AssetWriterTest, TakesOneInputOfAKindItsFileCanHold)
{
    using Codec = AssetWriterSettings::Codec;
    struct Case {
        const char* name;
        AssetFileType type;
        MediaType mediaType;
        std::optional<AssetWriterSettings> settings;
        bool accepted;
    };
    for (const Case& c : {
             Case{"video in a movie", AssetFileType::quickTimeMovie, MediaType::video, h264(1920, 1080), true},
             Case{"video without settings", AssetFileType::quickTimeMovie, MediaType::video, std::nullopt, true},
             Case{"audio in M4A", AssetFileType::appleM4A, MediaType::audio, monoAac, true},
             Case{"audio in a movie", AssetFileType::quickTimeMovie, MediaType::audio, monoAac, true},
             Case{"video in M4A", AssetFileType::appleM4A, MediaType::video, h264(64, 48), false},
             Case{"muxed", AssetFileType::quickTimeMovie, MediaType::muxed, std::nullopt, false},
             Case{"video as AAC", AssetFileType::quickTimeMovie, MediaType::video, AssetWriterSettings{.codec = Codec::aac}, false},
             Case{"negative size", AssetFileType::quickTimeMovie, MediaType::video, h264(-2, 48), false},
             Case{"width only", AssetFileType::quickTimeMovie, MediaType::video, h264(64, 0), false},
             Case{"audio as H.264", AssetFileType::appleM4A, MediaType::audio, AssetWriterSettings{}, false},
             Case{"odd sample rate", AssetFileType::appleM4A, MediaType::audio,
                  AssetWriterSettings{.codec = Codec::aac, .channels = 1, .sampleRate = 12345}, false},
         }) {
        SCOPED_TRACE(c.name);
        auto writer = AssetWriter::make(folder_ / "input", c.type);
        ASSERT_TRUE(writer);
        EXPECT_EQ((*writer)->canAddInput(c.mediaType, c.settings), c.accepted);
        (*writer)->addInput(c.mediaType, c.settings);
        EXPECT_FALSE((*writer)->canAddInput(c.mediaType, c.settings)) << "one input per writer";
        EXPECT_EQ((*writer)->startWriting(), c.accepted) << "a writer without an input cannot start";
        if (c.accepted) (*writer)->cancelWriting();
    }
}

} // namespace
} // namespace corvane
