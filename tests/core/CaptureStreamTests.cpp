#include "CaptureFakes.h"
#include "tests/support/CapturedLog.h"

#include "CorvaneCore/capture/Metadata.h"
#include "platform/capture/MouseAndKeyboardAttachment.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;
using Behaviour = WriterLog::Behaviour;

class NeverTap final : public KeyEventTap {
public:
    bool hasListenAccess() const override { return true; }
    bool start(Handler) override { return running_ = true; }
    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }

private:
    std::atomic<bool> running_ = false;
};

// A tap whose start waits until the test opens its gate, as an X server's can for seconds.
class GatedTap final : public KeyEventTap {
public:
    bool hasListenAccess() const override { return true; }
    bool start(Handler) override
    {
        std::unique_lock lock(mutex_);
        ++starts_;
        changed_.notify_all();
        changed_.wait_for(lock, 10s, [&] { return open_; });
        running_ = true;
        return true;
    }
    void stop() override
    {
        std::scoped_lock lock(mutex_);
        running_ = false;
    }
    bool isRunning() const override
    {
        std::scoped_lock lock(mutex_);
        return running_;
    }
    void open()
    {
        std::scoped_lock lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    int starts() const
    {
        std::scoped_lock lock(mutex_);
        return starts_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool running_ = false;
    int starts_ = 0;
};

// A stream over fake inputs and writers: a display, a microphone and a webcam are available.
class CaptureStreamTest : public ::testing::Test {
protected:
    // A stream's queues may keep it alive for a moment after the test lets go of it, and it
    // reaches into the fixture (its writers, inputs, key recorder and action log) until it is gone.
    // A stream that has expired may still be in its destructor on another thread, turning the key
    // recorder off: the services it holds go last, once that is done.
    void TearDown() override
    {
        EXPECT_TRUE(eventually([&] {
            return std::ranges::all_of(streams, [](const auto& stream) { return stream.expired(); }) &&
                   std::ranges::all_of(servicesHeld, [](const auto& held) { return held.expired(); });
        }));
    }

    std::shared_ptr<CaptureStream> makeStream(std::optional<CaptureDevice> video, std::optional<std::uint32_t> display,
                                              std::optional<CaptureDevice> audio)
    {
        auto stream = CaptureStream::make(std::move(video), display, std::nullopt, std::move(audio), services());
        streams.push_back(stream);
        return stream;
    }

    CaptureStreamServices services()
    {
        CaptureStreamServices services;
        services.makeDeviceInput = [this](const CaptureDevice& device) -> std::shared_ptr<CaptureInput> {
            if (device.uniqueID == "gone") return nullptr;
            auto input = std::make_shared<FakeInput>(device.uniqueID, device.mediaTypes.front());
            inputs[device.uniqueID] = input;
            return input;
        };
        services.makeScreenInput = [this](std::uint32_t display) -> std::shared_ptr<ScreenInput> {
            if (display != 7) return nullptr;
            screen = std::make_shared<FakeScreenInput>(display);
            return screen;
        };
        auto held = std::make_shared<char>();
        servicesHeld.push_back(held);
        services.temporaryDirectory = [this, held]() -> std::optional<std::filesystem::path> {
            if (!folders) return std::nullopt;
            auto folder = std::filesystem::path(folder_.path().toStdString()) / std::to_string(folderCount++);
            std::filesystem::create_directories(folder);
            return folder;
        };
        services.writerMaker = [this](const std::filesystem::path& file, AssetFileType type)
            -> std::expected<std::unique_ptr<AssetWriter>, MediaWriterError> {
            auto writer = std::make_shared<WriterLog>();
            writer->file = file;
            writer->type = type;
            const auto special = behaviourOf.find(type);
            writer->behaviour = special == behaviourOf.end() ? behaviour : special->second;
            std::scoped_lock lock(writersMutex);
            writers.push_back(writer);
            return std::make_unique<FakeAssetWriter>(writer);
        };
        services.keyRecorder = keyRecorder;
        services.finishTimeout = 300ms;
        services.clock = clock;
        return services;
    }

    static CaptureDevice microphone() { return {"mic", "Microphone", {MediaType::audio}, {}, "mic"}; }
    static CaptureDevice webcam() { return {"cam", "Camera", {MediaType::video}, "/dev/video9", {}}; }

    std::shared_ptr<CaptureStream> startedStream(std::optional<CaptureDevice> audio = microphone())
    {
        auto stream = makeStream(std::nullopt, 7, std::move(audio));
        EXPECT_TRUE(stream->prepareSession());
        stream->startSession(log.handler());
        EXPECT_TRUE(eventually([&] { return screen->isRunning(); }));
        return stream;
    }

    // Writers are made on the stream's sample queue.
    std::shared_ptr<WriterLog> writerOf(AssetFileType type) const
    {
        std::scoped_lock lock(writersMutex);
        for (const auto& writer : writers)
            if (writer->type == type) return writer;
        return nullptr;
    }

    int appendCalls(AssetFileType type) const
    {
        const auto writer = writerOf(type);
        if (!writer) return 0;
        std::scoped_lock lock(writer->mutex);
        return writer->appendCalls;
    }

    bool sendVideo(std::int64_t at) { return screen->send(videoSample(tenths(at))); }
    // A frame of the screen with the pointer on it, which the input metadata records.
    bool sendVideoWithPointer(std::int64_t at)
    {
        SampleBuffer sample = videoSample(tenths(at));
        auto pointer = std::make_shared<MouseAndKeyboardAttachment>();
        pointer->cursorPositionX = 120;
        pointer->cursorPositionY = 40;
        pointer->mouseButtonState = 0;
        sample.mouseAndKeyboard = std::move(pointer);
        return screen->send(std::move(sample));
    }
    bool sendAudio(std::int64_t at) { return inputs.at("mic")->send(audioSample(tenths(at))); }

    QTemporaryDir folder_;
    std::function<RationalTime()> clock; // none: the first frame after a start is the first
    int folderCount = 0;
    bool folders = true;
    Behaviour behaviour = Behaviour::normal;
    std::map<AssetFileType, Behaviour> behaviourOf; // a writer's own, over `behaviour`
    std::shared_ptr<FakeScreenInput> screen;
    std::map<std::string, std::shared_ptr<FakeInput>> inputs;
    mutable std::mutex writersMutex;
    std::vector<std::shared_ptr<WriterLog>> writers;
    KeyDownEventsRecorder keys{std::make_unique<NeverTap>()};
    KeyDownEventsRecorder* keyRecorder = &keys;
    ActionLog log;
    std::vector<std::weak_ptr<CaptureStream>> streams;
    std::vector<std::weak_ptr<char>> servicesHeld;
    std::unique_ptr<KeyDownEventsRecorder> slowKeys; // outlives the streams, which TearDown waits for
};

// Every file starts half a second after the first video frame taken after the start request;
// that frame, and what comes before the start, is not written. The first frame written is
// stretched back to the start, and so is its input entry.
TEST_F(CaptureStreamTest, RecordsEveryPathFromHalfASecondAfterTheFirstVideoFrame)
{
    // The stream is prepared by frame 10, which is not recorded should the queue hand it on late.
    clock = [] { return tenths(11); };
    auto stream = startedStream();
    ASSERT_TRUE(sendVideo(10) && sendAudio(10));
    ASSERT_TRUE(log.waitFor(CaptureAction::prepareEnded));
    ASSERT_TRUE(stream->startRecording());
    EXPECT_TRUE(stream->startRecording()); // a second start changes nothing

    sendAudio(11); // before any video frame: the audio waits
    sendVideoWithPointer(12); // sets the start to 1.7 s
    sendAudio(13);
    ASSERT_TRUE(log.waitFor(CaptureAction::startRecording));
    EXPECT_TRUE(eventually([&] { return keys.isListening(); }));
    sendVideoWithPointer(15);
    sendAudio(17);
    sendAudio(18);
    sendVideoWithPointer(19);
    sendVideoWithPointer(20);
    ASSERT_TRUE(eventually([&] {
        const auto video = writerOf(AssetFileType::quickTimeMovie);
        if (!video) return false;
        std::scoped_lock lock(video->mutex);
        return video->appended.size() == 2;
    }));
    stream->stopRecording();
    sendVideo(21); // ends the session at 2.1 s
    const auto stopped = log.waitFor(CaptureAction::stopRecording);
    ASSERT_TRUE(stopped);

    EXPECT_EQ(log.actions(), (std::vector{CaptureAction::prepareEnded, CaptureAction::startRecording,
                                          CaptureAction::willStopRecording, CaptureAction::stopRecording}));
    ASSERT_FALSE(stopped->error);
    ASSERT_TRUE(stopped->assets);
    EXPECT_EQ(stopped->assets->size(), 3u); // the movie, the audio and the input metadata
    for (const auto& [type, info] : *stopped->assets) EXPECT_EQ(info.assetType, type);
    EXPECT_TRUE(eventually([&] { return !keys.isListening(); }));

    const auto video = writerOf(AssetFileType::quickTimeMovie);
    EXPECT_EQ(video->sessionStart, tenths(17));
    EXPECT_EQ(video->sessionEnd, tenths(21));
    ASSERT_EQ(video->appended.size(), 2u) << "frames 1.2 and 1.5 are before the start";
    EXPECT_EQ(video->appended[0].presentationTime, tenths(17));
    EXPECT_EQ(video->appended[0].duration, tenths(2)); // frame 1.9, stretched back to the start
    EXPECT_EQ(video->appended[1].presentationTime, tenths(20));
    EXPECT_EQ(video->settings->width, 16);
    EXPECT_EQ(video->settings->height, 8);

    const auto audio = writerOf(AssetFileType::appleM4A);
    EXPECT_EQ(audio->sessionStart, tenths(17));
    ASSERT_EQ(audio->appended.size(), 2u) << "sounds 1.1 and 1.3 are before the start";
    EXPECT_EQ(audio->appended[0].presentationTime, tenths(17));
    EXPECT_EQ(audio->appended[1].presentationTime, tenths(18));
    EXPECT_EQ(audio->settings->channels, 1);
    EXPECT_EQ(audio->settings->sampleRate, 44100.0);

    // The input runs from the files' start to the last frame written.
    const auto& metadataFile = stopped->assets->at(AssetType::metadata).url;
    ASSERT_TRUE(std::filesystem::exists(metadataFile));
    std::ifstream in(metadataFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto metadata = Metadata::import(text);
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->timeRange().duration, tenths(20) - tenths(17));
}

TEST_F(CaptureStreamTest, AFrameTakenBeforeTheStartIsNotRecorded)
{
    // Taken while the waiting toast was still up, delivered after the start was asked.
    clock = [] { return tenths(15); };
    auto stream = startedStream();
    ASSERT_TRUE(sendVideo(10) && sendAudio(10));
    ASSERT_TRUE(log.waitFor(CaptureAction::prepareEnded));
    ASSERT_TRUE(stream->startRecording());
    sendVideo(14);
    sendAudio(15);
    sendVideo(16); // the first frame taken after the request: the files start at 2.1 s
    sendAudio(21);
    sendVideo(21);
    ASSERT_TRUE(log.waitFor(CaptureAction::startRecording));
    ASSERT_TRUE(eventually([&] { return appendCalls(AssetFileType::appleM4A) > 0; }));
    stream->stopRecording();
    sendVideo(22);
    ASSERT_TRUE(log.waitFor(CaptureAction::stopRecording));

    const auto video = writerOf(AssetFileType::quickTimeMovie);
    EXPECT_EQ(video->sessionStart, tenths(21));
    ASSERT_EQ(video->appended.size(), 1u);
    EXPECT_EQ(video->appended.front().presentationTime, tenths(21));
    const auto audio = writerOf(AssetFileType::appleM4A);
    ASSERT_EQ(audio->appended.size(), 1u);
    EXPECT_EQ(audio->appended.front().presentationTime, tenths(21));
}

// The take is reported started at its first frame, and its files start half a second later: a
// take stopped sooner holds nothing, and the user hears why.
struct EarlyStopCase {
    const char* name;
    std::optional<std::int64_t> frameAfterTheStop; // none: the delayed finish ends the files
};

void PrintTo(const EarlyStopCase& stop, std::ostream* out)
{
    *out << stop.name;
}

class CaptureStreamEarlyStopTest : public CaptureStreamTest, public ::testing::WithParamInterface<EarlyStopCase> {};

TEST_P(CaptureStreamEarlyStopTest, ATakeStoppedBeforeItsFilesStartSaysWhy)
{
    clock = [] { return tenths(11); };
    auto stream = startedStream();
    ASSERT_TRUE(sendVideo(10) && sendAudio(10));
    ASSERT_TRUE(log.waitFor(CaptureAction::prepareEnded));
    ASSERT_TRUE(stream->startRecording());
    sendVideo(12);
    ASSERT_TRUE(log.waitFor(CaptureAction::startRecording));
    sendAudio(12);
    sendVideo(13);
    sendAudio(13);
    stream->stopRecording();
    if (GetParam().frameAfterTheStop) sendVideo(*GetParam().frameAfterTheStop);
    const auto stopped = log.waitFor(CaptureAction::stopRecording);
    ASSERT_TRUE(stopped);

    EXPECT_FALSE(stopped->assets);
    ASSERT_TRUE(stopped->error);
    EXPECT_EQ(stopped->error->code, CaptureErrorCode::stoppedBeforeStart);
    EXPECT_EQ(errorDescription(*stopped->error), "The recording stopped before it began.");
    EXPECT_EQ(errorFailureReason(*stopped->error),
              "A recording begins half a second after it is started, and this one was stopped within that half second.");
    EXPECT_EQ(appendCalls(AssetFileType::quickTimeMovie) + appendCalls(AssetFileType::appleM4A), 0);
    EXPECT_TRUE(eventually([&] { return stream->recordingState() == CaptureStream::RecordingState::waiting; }));
}

INSTANTIATE_TEST_SUITE_P(EarlyStops, CaptureStreamEarlyStopTest,
                         ::testing::Values(EarlyStopCase{"aFrameEndsTheFiles", 14},
                                           EarlyStopCase{"noFrameComesAfterTheStop", std::nullopt}),
                         [](const auto& param) { return std::string(param.param.name); });

// Each case ends a recording in another way; `written` lists what is handed over.
struct EndCase {
    const char* name;
    Behaviour behaviour;
    bool recordSomething;
    bool cancel;
    CaptureAction reported;
    std::optional<CaptureErrorCode> error;
};

class CaptureStreamEndTest : public CaptureStreamTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CaptureStreamEndTest, ReportsTheEndOnceWithOnlyWholeFiles)
{
    const EndCase& end = GetParam();
    behaviour = end.behaviour;
    clock = [] { return tenths(11); }; // frame 10, should the queue hand it on after the start, is not recorded
    auto stream = startedStream(std::nullopt);
    sendVideo(10);
    ASSERT_TRUE(stream->startRecording());
    if (end.recordSomething) {
        sendVideo(11);
        sendVideo(17);
        sendVideo(18);
        // Stopped only once the writer was given a frame (one that can start does).
        ASSERT_TRUE(eventually([&] {
            return end.behaviour == Behaviour::cannotStart ? writerOf(AssetFileType::quickTimeMovie) != nullptr
                                                           : appendCalls(AssetFileType::quickTimeMovie) > 0;
        }));
    }
    end.cancel ? stream->cancelRecording() : stream->stopRecording();
    const auto reported = log.waitFor(end.reported);
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->error.has_value(), end.error.has_value());
    if (end.error) {
        EXPECT_EQ(reported->error->code, *end.error);
        EXPECT_FALSE(reported->assets);
    }
    EXPECT_TRUE(eventually([&] { return stream->recordingState() == CaptureStream::RecordingState::waiting; }));
    const auto actions = log.actions();
    EXPECT_EQ(std::count(actions.begin(), actions.end(), end.reported), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CaptureStreamEndTest,
    ::testing::Values(EndCase{"stopBeforeAnyFrame", Behaviour::normal, false, false, CaptureAction::stopRecording,
                              CaptureErrorCode::nothingWritten},
                      EndCase{"cancelled", Behaviour::normal, true, true, CaptureAction::cancelRecording, std::nullopt},
                      EndCase{"writerCannotStart", Behaviour::cannotStart, true, false, CaptureAction::stopRecording,
                              CaptureErrorCode::writerFailed},
                      EndCase{"writerFailsOnAppend", Behaviour::failsOnAppend, true, false,
                              CaptureAction::stopRecording, CaptureErrorCode::writerFailed},
                      EndCase{"writerFinishesFailed", Behaviour::finishesFailed, true, false,
                              CaptureAction::stopRecording, CaptureErrorCode::writerFailed},
                      EndCase{"writerNeverFinishes", Behaviour::neverFinishes, true, false,
                              CaptureAction::stopRecording, CaptureErrorCode::writerTimedOut}),
    [](const auto& param) { return std::string(param.param.name); });

// The microphone's writer fails: the screen's whole file is handed over with that error rather
// than lost with it.
TEST_F(CaptureStreamTest, AFailedPathHandsOverTheOthersWholeFilesWithItsError)
{
    behaviourOf[AssetFileType::appleM4A] = Behaviour::failsOnAppend;
    auto stream = startedStream();
    ASSERT_TRUE(sendVideo(10) && sendAudio(10));
    ASSERT_TRUE(stream->startRecording());
    sendVideo(11);
    sendVideo(17);
    sendAudio(18);
    sendVideo(19);
    ASSERT_TRUE(eventually([&] {
        return appendCalls(AssetFileType::quickTimeMovie) > 0 && appendCalls(AssetFileType::appleM4A) > 0;
    }));
    stream->stopRecording();
    const auto stopped = log.waitFor(CaptureAction::stopRecording);
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(stopped->assets);
    EXPECT_TRUE(stopped->assets->contains(AssetType::mainVideo));
    EXPECT_FALSE(stopped->assets->contains(AssetType::audioComment));
    ASSERT_TRUE(stopped->error);
    EXPECT_EQ(stopped->error->code, CaptureErrorCode::writerFailed);
}

// A disk that fills: the first write that fails ends the recording by itself, and the failure is
// logged once however many samples come after it.
TEST_F(CaptureStreamTest, AWriteThatFailsEndsTheRecordingAndIsLoggedOnce)
{
    CapturedLog captured;
    behaviourOf[AssetFileType::quickTimeMovie] = Behaviour::failsAfterFirstAppend;
    clock = [] { return tenths(11); }; // frame 10, handed on late, is not recorded
    auto stream = startedStream(std::nullopt);
    ASSERT_TRUE(sendVideo(10));
    ASSERT_TRUE(log.waitFor(CaptureAction::prepareEnded));
    ASSERT_TRUE(stream->startRecording());
    sendVideo(11); // the files start at 1.6 s
    sendVideo(16);
    ASSERT_TRUE(eventually([&] { return appendCalls(AssetFileType::quickTimeMovie) == 1; }));
    for (std::int64_t at = 17; at < 40; ++at) sendVideo(at); // the write at 1.7 s fails
    const auto stopped = log.waitFor(CaptureAction::stopRecording); // no stop was asked for
    ASSERT_TRUE(stopped);
    ASSERT_TRUE(stopped->error);
    EXPECT_EQ(stopped->error->code, CaptureErrorCode::writerFailed);
    EXPECT_EQ(appendCalls(AssetFileType::quickTimeMovie), 2) << "nothing is written after the failure";
    const auto errors = captured.errors();
    EXPECT_EQ(std::ranges::count_if(errors, [](const std::string& entry) {
                  return entry.find("assetWriter has failed") != std::string::npos;
              }),
              1)
        << ::testing::PrintToString(errors);
}

// The sound server goes away during the take: the microphone's samples end while the screen's
// go on. The loss is told once, while the take runs; a pause shorter than that is not one. Both
// files are handed over at the stop, which does not tell the loss again.
TEST_F(CaptureStreamTest, AMicrophoneThatStopsDeliveringIsToldAtOnceAndThePictureKept)
{
    clock = [] { return tenths(11); };
    auto stream = startedStream();
    ASSERT_TRUE(sendVideo(10) && sendAudio(10));
    ASSERT_TRUE(log.waitFor(CaptureAction::prepareEnded));
    ASSERT_TRUE(stream->startRecording());
    sendVideo(11); // the files start at 1.6 s
    sendAudio(11);
    for (std::int64_t at = 12; at <= 25; ++at) sendVideo(at); // more than a second of quiet is no loss
    sendAudio(26);
    sendAudio(27); // the last sound, 1.1 s into the files
    for (std::int64_t at = 26; at <= 42; ++at) sendVideo(at);
    EXPECT_FALSE(log.waitFor(CaptureAction::inputStopped, 200ms)) << "1.5 s after the last sound";
    for (std::int64_t at = 43; at <= 60; ++at) sendVideo(at);
    const auto lost = log.waitFor(CaptureAction::inputStopped);
    ASSERT_TRUE(lost && lost->error) << "told while the take runs";
    EXPECT_EQ(lost->error->code, CaptureErrorCode::inputStopped);
    EXPECT_EQ(errorDescription(*lost->error), "The recording of the sound stopped after 1.1 seconds.");
    EXPECT_EQ(stream->recordingState(), CaptureStream::RecordingState::startRecording) << "the picture goes on";

    ASSERT_TRUE(eventually([&] { return appendCalls(AssetFileType::quickTimeMovie) == 45; })); // frames 1.6 s to 6.0 s
    stream->stopRecording();
    sendVideo(61);
    const auto stopped = log.waitFor(CaptureAction::stopRecording);
    ASSERT_TRUE(stopped && stopped->assets);
    EXPECT_TRUE(stopped->assets->contains(AssetType::mainVideo));
    EXPECT_TRUE(stopped->assets->contains(AssetType::audioComment));
    EXPECT_FALSE(stopped->error) << "the loss was told already";
    EXPECT_EQ(std::ranges::count(log.actions(), CaptureAction::inputStopped), 1);
}

// A microphone may give its first sound seconds after it was opened (a sound server's monitor
// source does). It holds back neither the prepared report nor the start; its sound joins the take
// at its own times, and one that gave none through the take is told at the stop, with the
// picture kept.
struct SoundCase {
    const char* name;
    std::vector<std::int64_t> beforeTheStart; // tenths of a second, sent before the start is asked
    std::vector<std::int64_t> duringTheTake;
    bool afterTheStop;
    std::vector<std::int64_t> written;
};

void PrintTo(const SoundCase& sound, std::ostream* out)
{
    *out << sound.name;
}

class CaptureStreamSoundTest : public CaptureStreamTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(CaptureStreamSoundTest, AMicrophoneJoinsTheTakeWhenItFirstDelivers)
{
    const SoundCase& sound = GetParam();
    clock = [] { return tenths(11); }; // frame 10, should the queue hand it on late, is not recorded
    auto stream = startedStream();
    ASSERT_TRUE(sendVideo(10));
    ASSERT_TRUE(log.waitFor(CaptureAction::prepareEnded)) << "the video alone prepares the stream";
    for (const auto at : sound.beforeTheStart) sendAudio(at);
    ASSERT_TRUE(stream->startRecording());
    sendVideo(12); // the files start at 1.7 s
    ASSERT_TRUE(log.waitFor(CaptureAction::startRecording)) << "the take starts without the sound";
    for (const auto at : sound.duringTheTake) sendAudio(at);
    sendVideo(19);
    sendVideo(20);
    ASSERT_TRUE(eventually([&] { return appendCalls(AssetFileType::quickTimeMovie) == 2; }));
    stream->stopRecording();
    sendVideo(21); // ends the files at 2.1 s
    if (sound.afterTheStop) sendAudio(22);
    const auto stopped = log.waitFor(CaptureAction::stopRecording);
    ASSERT_TRUE(stopped && stopped->assets);

    EXPECT_EQ(log.actions(), (std::vector{CaptureAction::prepareEnded, CaptureAction::startRecording,
                                          CaptureAction::willStopRecording, CaptureAction::stopRecording}));
    EXPECT_TRUE(stopped->assets->contains(AssetType::mainVideo));
    EXPECT_TRUE(stopped->assets->contains(AssetType::metadata));
    std::vector<std::int64_t> written;
    if (const auto audio = writerOf(AssetFileType::appleM4A); audio && !audio->cancelled) {
        EXPECT_EQ(audio->sessionStart, tenths(17)) << "the sound is placed in step with the picture";
        for (const auto& sample : audio->appended) written.push_back(sample.presentationTime.value);
    }
    EXPECT_EQ(written, sound.written);
    EXPECT_EQ(stopped->assets->contains(AssetType::audioComment), !sound.written.empty());
    if (sound.written.empty()) {
        ASSERT_TRUE(stopped->error);
        EXPECT_EQ(stopped->error->code, CaptureErrorCode::inputSilent);
        EXPECT_EQ(errorDescription(*stopped->error),
                  "The microphone gave no sound during the recording; the rest of the recording was kept.");
    } else {
        EXPECT_FALSE(stopped->error);
    }
}

INSTANTIATE_TEST_SUITE_P(Sound, CaptureStreamSoundTest,
                         ::testing::Values(SoundCase{"beforeTheStart", {10, 11}, {13, 17, 18}, false, {17, 18}},
                                           SoundCase{"duringTheTake", {}, {17, 18}, false, {17, 18}},
                                           SoundCase{"never", {}, {}, false, {}},
                                           SoundCase{"afterTheStop", {}, {}, true, {}}),
                         [](const auto& param) { return std::string(param.param.name); });

// Without a video the sound makes the take: it starts half a second after the first sound after
// the request.
TEST_F(CaptureStreamTest, ATakeOfTheMicrophoneAloneStartsHalfASecondAfterItsFirstSound)
{
    clock = [] { return tenths(15); };
    auto stream = makeStream(std::nullopt, std::nullopt, microphone());
    ASSERT_TRUE(stream->prepareSession());
    stream->startSession(log.handler());
    ASSERT_TRUE(eventually([&] { return inputs.contains("mic") && inputs.at("mic")->isRunning(); }));
    sendAudio(10);
    ASSERT_TRUE(log.waitFor(CaptureAction::prepareEnded));
    ASSERT_TRUE(stream->startRecording());
    sendAudio(14); // heard before the request
    sendAudio(16); // sets the start to 2.1 s
    sendAudio(17);
    sendAudio(21);
    sendAudio(22);
    ASSERT_TRUE(log.waitFor(CaptureAction::startRecording));
    ASSERT_TRUE(eventually([&] { return appendCalls(AssetFileType::appleM4A) == 2; }));
    stream->stopRecording();
    const auto stopped = log.waitFor(CaptureAction::stopRecording);
    ASSERT_TRUE(stopped && stopped->assets);
    EXPECT_FALSE(stopped->error);
    EXPECT_TRUE(stopped->assets->contains(AssetType::audioComment));
    const auto audio = writerOf(AssetFileType::appleM4A);
    EXPECT_EQ(audio->sessionStart, tenths(21));
    EXPECT_EQ(audio->sessionEnd, tenths(22));
    ASSERT_EQ(audio->appended.size(), 2u);
    EXPECT_EQ(audio->appended.front().presentationTime, tenths(21));
}

// The writers are opened while the stream waits, for the frames its inputs deliver then: the
// start hands them its first samples without making a file or an encoder.
TEST_F(CaptureStreamTest, OpensItsWritersBeforeTheStartForTheFramesItWillWrite)
{
    clock = [] { return tenths(12); };
    auto stream = startedStream();
    ASSERT_TRUE(sendVideo(10) && sendAudio(10));
    ASSERT_TRUE(eventually([&] {
        const auto video = writerOf(AssetFileType::quickTimeMovie);
        const auto audio = writerOf(AssetFileType::appleM4A);
        return video && video->started && audio && audio->started;
    }));
    const auto folder = stream->destinationDirectoryURL();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(std::filesystem::exists(*folder / "take.json")) << "a crash before the start leaves a known take";

    screen->send(videoSample(tenths(11), 32, 16)); // the crop changed: another size
    ASSERT_TRUE(eventually([&] {
        std::scoped_lock lock(writersMutex);
        return writers.size() == 3;
    }));
    ASSERT_TRUE(stream->startRecording());
    EXPECT_EQ(stream->destinationDirectoryURL(), folder);
    screen->send(videoSample(tenths(12), 32, 16)); // the files start at 1.7 s
    screen->send(videoSample(tenths(17), 32, 16));
    sendAudio(18);
    ASSERT_TRUE(log.waitFor(CaptureAction::startRecording));
    ASSERT_TRUE(eventually([&] { return appendCalls(AssetFileType::appleM4A) == 1; }));
    stream->stopRecording();
    screen->send(videoSample(tenths(19), 32, 16));
    ASSERT_TRUE(log.waitFor(CaptureAction::stopRecording));

    std::scoped_lock lock(writersMutex);
    ASSERT_EQ(writers.size(), 3u) << "no writer is made at the start";
    const auto& [firstVideo, audio, video] = std::tie(writers[0], writers[1], writers[2]);
    EXPECT_TRUE(firstVideo->cancelled);
    EXPECT_TRUE(firstVideo->appended.empty());
    EXPECT_EQ(video->settings->width, 32);
    EXPECT_EQ(video->sessionStart, tenths(17));
    ASSERT_FALSE(video->appended.empty());
    EXPECT_EQ(video->appended.front().presentationTime, tenths(17));
    EXPECT_FALSE(audio->cancelled);
    EXPECT_EQ(audio->sessionStart, tenths(17));
}

// What was opened ahead for a take that does not come leaves nothing behind.
TEST_F(CaptureStreamTest, TakesBackWhatItOpenedForATakeThatDoesNotCome)
{
    const struct {
        const char* name;
        std::function<void(std::shared_ptr<CaptureStream>&)> end;
    } cases[] = {
        {"theMicrophoneChanges", [](auto& stream) { ASSERT_TRUE(stream->setAudioCaptureDevice(std::nullopt)); }},
        {"theSessionStops", [](auto& stream) { stream->stopSession(); }},
        {"theStreamGoes", [](auto& stream) { stream.reset(); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        {
            std::scoped_lock lock(writersMutex);
            writers.clear();
        }
        auto stream = startedStream();
        ASSERT_TRUE(sendVideo(10) && sendAudio(10));
        ASSERT_TRUE(eventually([&] {
            std::scoped_lock lock(writersMutex);
            return writers.size() == 2 && writers[0]->started && writers[1]->started;
        }));
        const auto folder = stream->destinationDirectoryURL();
        ASSERT_TRUE(folder && std::filesystem::exists(*folder));
        test.end(stream);
        EXPECT_TRUE(eventually([&] {
            std::scoped_lock lock(writersMutex);
            return writers[0]->cancelled && writers[1]->cancelled && !std::filesystem::exists(*folder);
        }));
    }
}

TEST_F(CaptureStreamTest, RefusesToStartWithoutSessionPathsOrFolder)
{
    CapturedLog captured(wren::LogLevel::all);
    auto unprepared = makeStream(std::nullopt, 7, std::nullopt);
    EXPECT_FALSE(unprepared->startRecording());
    unprepared->stopRecording();

    auto empty = makeStream(std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(empty->prepareSession());
    EXPECT_TRUE(empty->capturePaths().empty());
    empty->startSession(log.handler());
    ASSERT_TRUE(eventually([&] {
        empty->startRecording();
        return captured.contains("no capture paths definied");
    }));

    folders = false;
    auto stream = startedStream();
    EXPECT_FALSE(stream->startRecording());
    EXPECT_TRUE(captured.containsError("startRecording():169 error"));
    EXPECT_TRUE(captured.contains("there is not capture session"));
    EXPECT_TRUE(captured.contains("not recording"));
    EXPECT_TRUE(log.actions().empty());
}

TEST_F(CaptureStreamTest, SourceChangesRebuildTheMainPath)
{
    auto stream = startedStream(std::nullopt);
    ASSERT_TRUE(stream->metadata());
    EXPECT_EQ(stream->metadata()->refRect(), wren::Rect(100, 0, 640, 480));
    EXPECT_EQ(stream->metadata()->ratio(), wren::Size(2, 2));
    EXPECT_EQ(screen->minFrameDuration(), RationalTime(1, 60));
    EXPECT_FALSE(screen->capturesCursor());

    ASSERT_TRUE(stream->setScreenId(7)); // the same display: nothing happens
    EXPECT_TRUE(log.actions().empty());

    stream->setCropRect(QRectF(10, 20, 300, 200));
    EXPECT_EQ(screen->cropRect(), QRectF(10, 20, 300, 200));
    EXPECT_EQ(stream->metadata()->origin(), wren::Point(10, 480 - 220));
    stream->setCropRect(std::nullopt);
    EXPECT_EQ(screen->cropRect(), QRectF());
    EXPECT_EQ(stream->metadata()->origin(), wren::Point(0, 0));

    EXPECT_EQ(stream->setScreenId(8).error().code, CorvaneErrorCode::badCaptureDevice);
    EXPECT_EQ(stream->screenId(), 7u);

    ASSERT_TRUE(stream->setVideoCaptureDevice(webcam())); // a camera drops the metadata
    EXPECT_FALSE(stream->metadata());
    EXPECT_FALSE(stream->screenId());
    EXPECT_EQ(log.actions(), std::vector{CaptureAction::prepareStarted});

    ASSERT_TRUE(stream->setVideoCaptureDevice(std::nullopt));
    EXPECT_TRUE(stream->capturePaths().empty());
    EXPECT_EQ(log.actions(), (std::vector{CaptureAction::prepareStarted, CaptureAction::prepareStarted}));
}

// The paths change on the caller's thread while the sample queue walks them.
TEST_F(CaptureStreamTest, SourceChangesRaceNoSample)
{
    auto stream = startedStream(std::nullopt);
    std::atomic<bool> running = true;
    std::thread frames([&] {
        for (std::int64_t at = 10; running; ++at) sendVideo(at);
    });
    for (int change = 0; change < 200; ++change) {
        ASSERT_TRUE(stream->setAudioCaptureDevice(change % 2 == 0 ? std::optional(microphone()) : std::nullopt));
    }
    running = false;
    frames.join();
    EXPECT_EQ(stream->capturePaths().size(), 1u);
}

TEST_F(CaptureStreamTest, KeepsItsSourcesWhileRecording)
{
    auto stream = startedStream(std::nullopt);
    sendVideo(10);
    ASSERT_TRUE(stream->startRecording());
    EXPECT_EQ(stream->setScreenId(std::nullopt).error().code, CorvaneErrorCode::cannotChangeDeviceWhileRecording);
    EXPECT_EQ(stream->setAudioCaptureDevice(microphone()).error().code,
              CorvaneErrorCode::cannotChangeDeviceWhileRecording);
    EXPECT_EQ(stream->capturePaths().size(), 1u);
    CapturedLog captured;
    stream->setCropRect(QRectF(0, 0, 10, 10));
    EXPECT_TRUE(captured.contains("cannot change crop rect while recording"));
}

TEST_F(CaptureStreamTest, TwoRecordingsWriteIntoNewFolders)
{
    auto stream = startedStream(std::nullopt);
    ASSERT_TRUE(stream->startRecording());
    const auto first = stream->destinationDirectoryURL();
    const auto firstFile = stream->capturePaths().front()->outputFileURL;
    stream->stopRecording();
    ASSERT_TRUE(log.waitFor(CaptureAction::stopRecording));
    ASSERT_TRUE(eventually([&] { return stream->startRecording(); }));
    EXPECT_NE(stream->destinationDirectoryURL(), first);
    EXPECT_NE(stream->capturePaths().front()->outputFileURL, firstFile);
}

// The tap is made off the sample queue and the stream's lock: while it waits for its server,
// frames are written and a stop ends the recording; the tap then goes off once it is made.
TEST_F(CaptureStreamTest, ASlowKeyTapHoldsUpNeitherFramesNorTheStop)
{
    auto gated = std::make_unique<GatedTap>();
    GatedTap& tap = *gated;
    slowKeys = std::make_unique<KeyDownEventsRecorder>(std::move(gated));
    keyRecorder = slowKeys.get();
    // The start is asked at 1.1 s: frame 10, when the queue hands it on late, is not recorded.
    clock = [] { return tenths(11); };
    auto stream = startedStream(std::nullopt);
    ASSERT_TRUE(stream->metadata());
    sendVideo(10);
    ASSERT_TRUE(log.waitFor(CaptureAction::prepareEnded)); // handled before the start
    ASSERT_TRUE(stream->startRecording());
    sendVideo(11); // the files start at 1.6 s
    ASSERT_TRUE(log.waitFor(CaptureAction::startRecording));
    ASSERT_TRUE(eventually([&] { return tap.starts() == 1; })); // and there it waits

    for (std::int64_t at = 16; at < 20; ++at) sendVideo(at);
    EXPECT_TRUE(eventually([&] { return appendCalls(AssetFileType::quickTimeMovie) == 4; }));
    stream->setCropRect(std::nullopt); // refused while recording, without waiting for the tap
    stream->stopRecording();
    sendVideo(20);
    const auto stopped = log.waitFor(CaptureAction::stopRecording);
    ASSERT_TRUE(stopped && stopped->assets);
    EXPECT_TRUE(stopped->assets->contains(AssetType::mainVideo));
    EXPECT_FALSE(tap.isRunning()); // still on its way

    tap.open();
    EXPECT_TRUE(eventually([&] { return tap.starts() == 1 && !tap.isRunning() && !slowKeys->isListening(); }));
    stream.reset();
    EXPECT_EQ(tap.starts(), 1);
}

TEST(KeyRecorderSwitchTest, SettlesOnTheLastRequest)
{
    auto gated = std::make_unique<GatedTap>();
    GatedTap& tap = *gated;
    KeyDownEventsRecorder keys(std::move(gated));
    {
        KeyRecorderSwitch keySwitch(&keys);
        keySwitch.turnOn();
        ASSERT_TRUE(eventually([&] { return tap.starts() == 1; }));
        keySwitch.turnOff();
        keySwitch.turnOn(); // on, off and on again while the first start waits
        EXPECT_TRUE(keySwitch.isWanted());
        tap.open();
        EXPECT_TRUE(eventually([&] { return keys.isListening(); }));
        keySwitch.turnOff();
        keySwitch.turnOn();
        keySwitch.turnOff();
    } // the switch waits for its queue: the recorder is off when it is gone
    EXPECT_FALSE(keys.isListening());
    EXPECT_FALSE(tap.isRunning());
}

TEST_F(CaptureStreamTest, ACameraAndADisplayMakeTheCameraTheMainVideo)
{
    CapturedLog captured;
    auto stream = makeStream(webcam(), 7, std::nullopt);
    EXPECT_FALSE(stream->screenId());
    EXPECT_TRUE(captured.contains("cannot have two main video source. videoCaptureDevice is selected by default"));
    ASSERT_TRUE(stream->prepareSession());
    EXPECT_FALSE(stream->metadata());
    ASSERT_EQ(stream->capturePaths().size(), 1u);
    EXPECT_EQ(stream->capturePaths().front()->name, "MainVideo");
    EXPECT_TRUE(stream->videoPreviewLayer(AssetType::mainVideo));
}

} // namespace
} // namespace corvane::testing
