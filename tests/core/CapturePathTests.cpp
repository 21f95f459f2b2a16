/*
 * Drives a single capture path by hand, with a fake input and a fake writer, and checks what
 * reaches the writer and how the path's state moves. The fixture makes a path, points its writer
 * maker at a shared log and starts it; the tests then append samples or stop it and read the log.
 * Times are tenths of a second on the capture clock, so tenths(12) is 1.2 s. The tests of a
 * missing file and of output settings build their path themselves, because they need one that has
 * not been started.
 */
#include "CaptureFakes.h"

#include "tests/support/CapturedLog.h"

#include <gtest/gtest.h>

namespace corvane::testing {
namespace {

// A path over a fake input and writer, started at 1.0 s of the capture clock.
class CapturePathTest : public ::testing::Test {
protected:
    // Returns a path that was already asked to record. The result of the start is not checked
    // here, so a test that depends on it asserts the state itself. The file, the writer maker and
    // the ready state are set before startRecording, which uses them.
    std::shared_ptr<CapturePath> startedPath(AssetType type, WriterLog::Behaviour behaviour = WriterLog::Behaviour::normal)
    {
        const MediaType media = type == AssetType::audioComment ? MediaType::audio : MediaType::video;
        auto input = std::make_shared<FakeInput>("input", media);
        auto output = std::make_shared<CaptureDataOutput>(media);
        auto path = std::make_shared<CapturePath>(type, media, input, output,
                                                  std::make_shared<CaptureConnection>(input, media, output));
        path->name = "Path";
        path->outputFileURL = "/nowhere/file";
        writer->behaviour = behaviour;
        // Called by the time startRecording returns. It reads the fixture's writer when it runs,
        // not when it is set, so a test that wants a fresh log must replace writer before it calls
        // startedPath.
        path->writerMaker = [this](const std::filesystem::path& file, AssetFileType fileType)
            -> std::expected<std::unique_ptr<AssetWriter>, MediaWriterError> {
            writer->file = file;
            writer->type = fileType;
            return std::make_unique<FakeAssetWriter>(writer);
        };
        path->setState(CapturePath::State::ready);
        path->startRecording(tenths(10));
        return path;
    }

    // Gives time and duration as pairs, so that a moved frame shows both its new time and the
    // length it was stretched to.
    std::vector<std::pair<RationalTime, RationalTime>> written() const
    {
        std::vector<std::pair<RationalTime, RationalTime>> times;
        for (const auto& sample : writer->appended) times.emplace_back(sample.presentationTime, sample.duration);
        return times;
    }

    // Shared with the fake writer, so what was written can still be read after the path is gone.
    std::shared_ptr<WriterLog> writer = std::make_shared<WriterLog>();
};

// The first video frame of a file is moved back to the start of the session; later frames and
// every audio buffer keep their own time.
TEST_F(CapturePathTest, StretchesOnlyTheFirstVideoFrameBackToTheStart)
{
    // A default time stands for a duration that the path left unset.
    const RationalTime none;
    struct Case {
        const char* name;
        AssetType type;
        std::vector<std::int64_t> frames; // tenths of a second
        // With the start at 10, a first frame at 12 is written at 10 with duration 2, and 13 stays
        // as it is. A frame at 9 lies before the start: it passes unchanged and does not use up
        // the stretch, which goes to 12.
        std::vector<std::pair<RationalTime, RationalTime>> written;
        bool firstFrameAdded;
    } cases[] = {
        {"atTheStart", AssetType::mainVideo, {10, 11}, {{tenths(10), none}, {tenths(11), none}}, true},
        {"afterTheStart", AssetType::videoComment, {12, 13}, {{tenths(10), tenths(2)}, {tenths(13), none}}, true},
        {"beforeTheStart", AssetType::mainVideo, {9, 12}, {{tenths(9), none}, {tenths(10), tenths(2)}}, true},
        {"audio", AssetType::audioComment, {12, 13}, {{tenths(12), none}, {tenths(13), none}}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new log for each case, or the samples of the case before would be counted too.
        writer = std::make_shared<WriterLog>();
        auto path = startedPath(test.type);
        ASSERT_EQ(path->state(), CapturePath::State::recording);
        for (const auto frame : test.frames)
            EXPECT_TRUE(path->append(test.type == AssetType::audioComment ? audioSample(tenths(frame))
                                                                          : videoSample(tenths(frame))));
        EXPECT_EQ(written(), test.written);
        EXPECT_EQ(path->firstVideoFrameAdded(), test.firstFrameAdded);
        // The last time is the sample's own: 12 in the third case, although that frame was written
        // at 10.
        EXPECT_EQ(path->lastPresentationTimeStamp(), tenths(test.frames.back()));
    }
}

TEST_F(CapturePathTest, WritesAudioIntoAnM4AFileAndVideoIntoAMovie)
{
    // The returned path is dropped at once; only the file type noted in the log matters.
    startedPath(AssetType::audioComment);
    EXPECT_EQ(writer->type, AssetFileType::appleM4A);
    writer = std::make_shared<WriterLog>();
    startedPath(AssetType::videoComment);
    EXPECT_EQ(writer->type, AssetFileType::quickTimeMovie);
}

TEST_F(CapturePathTest, StopsOnceAndFinishesBeforeReporting)
{
    auto path = startedPath(AssetType::mainVideo);
    path->append(videoSample(tenths(10)));
    // Atomic and polled below, so the callback may come from another thread.
    std::atomic<int> finished = 0;
    path->onFinishWriting = [&](CapturePath& done) {
        EXPECT_EQ(done.state(), CapturePath::State::finished);
        ++finished;
    };
    path->stopRecording(tenths(12));
    path->stopRecording(tenths(13)); // writing already: nothing
    ASSERT_TRUE(eventually([&] { return finished == 1; }));
    // The first stop sets the end: 1.2 s, not the 1.3 s of the second.
    EXPECT_EQ(writer->sessionEnd, tenths(12));
    EXPECT_EQ(writer->finishes, 1);
    EXPECT_TRUE(path->fileWritten());
    EXPECT_FALSE(path->append(videoSample(tenths(14))));
}

TEST_F(CapturePathTest, AFailedWriterMarksThePathAndSaysWhy)
{
    CapturedLog log;
    auto path = startedPath(AssetType::mainVideo, WriterLog::Behaviour::failsOnAppend);
    // The writer fails on the sample, not at the start, so append is the call that returns false.
    EXPECT_FALSE(path->append(videoSample(tenths(10))));
    EXPECT_TRUE(path->inError());
    ASSERT_TRUE(path->lastError());
    EXPECT_EQ(path->lastError()->code, CaptureErrorCode::writerFailed);
    EXPECT_EQ(path->lastError()->pathName, "Path");
    EXPECT_TRUE(log.containsError("assetWriter has failed for Path"));
    EXPECT_TRUE(log.containsError("logAssetWriterError():323 error"));
}

// The user reads what was recorded, not the paths' own (file) names.
TEST(CaptureErrorTest, NamesWhatWasRecordedInWords)
{
    const struct {
        const char* pathName;
        const char* description;
    } cases[] = {
        {"MainVideo", "The recording of the video could not be written."},
        {"Audio Comment", "The recording of the sound could not be written."},
        {"Video Comment", "The recording of the camera could not be written."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorDescription(CaptureError{CaptureErrorCode::writerFailed, c.pathName, std::nullopt}), c.description);
}

TEST_F(CapturePathTest, AWriterThatCannotBeMadeLeavesThePathReady)
{
    CapturedLog log;
    // Built without startedPath, which would choose a file and a writer maker.
    auto input = std::make_shared<FakeInput>("input", MediaType::video);
    auto output = std::make_shared<CaptureDataOutput>(MediaType::video);
    CapturePath path(AssetType::mainVideo, MediaType::video, input, output,
                     std::make_shared<CaptureConnection>(input, MediaType::video, output));
    path.setState(CapturePath::State::ready);
    EXPECT_FALSE(path.startRecording(tenths(10))); // no file chosen
    EXPECT_EQ(path.state(), CapturePath::State::ready);
    EXPECT_TRUE(log.containsError("startRecording(at:):192 error"));
    // A path that is ready but not recording takes no samples.
    EXPECT_FALSE(path.append(videoSample(tenths(11))));
}

TEST_F(CapturePathTest, TakesTheSizeOfTheFirstFrameIntoItsSettings)
{
    auto input = std::make_shared<FakeInput>("input", MediaType::video);
    auto output = std::make_shared<CaptureDataOutput>(MediaType::video);
    CapturePath path(AssetType::mainVideo, MediaType::video, input, output,
                     std::make_shared<CaptureConnection>(input, MediaType::video, output));
    path.updateOutputSettings(videoSample(tenths(1), 320, 200)); // without settings: nothing
    EXPECT_FALSE(path.outputSettings);
    path.outputSettings = AssetWriterSettings{};
    // A sound has no picture size, so the width keeps its initial 0.
    path.updateOutputSettings(audioSample(tenths(1)));
    EXPECT_EQ(path.outputSettings->width, 0);
    path.updateOutputSettings(videoSample(tenths(1), 320, 200));
    EXPECT_EQ(path.outputSettings->width, 320);
    EXPECT_EQ(path.outputSettings->height, 200);
    EXPECT_TRUE(path.videoPreviewLayer && path.previewConnection);
}

} // namespace
} // namespace corvane::testing
