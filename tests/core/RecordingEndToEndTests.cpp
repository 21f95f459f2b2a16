// A real recording: the virtual screen, the pointer, clicks and keys injected as a user would
// make them, and a tone played into a private sound server's null sink as the microphone.

#include "CaptureFakes.h"

#include "CorvaneCore/capture/CaptureStream.h"
#include "CorvaneCore/capture/Metadata.h"
#include "CorvaneCore/composition/SnapshotExporter.h"
#include "platform/capture/CaptureClock.h"
#include "platform/capture/X11Displays.h"
#include "tests/platform/MediaDecoding.h"
#include "tests/platform/SyntheticSamples.h"
#include "tests/core/ExporterTestSupport.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/X11ClientWindows.h"
#include "tests/support/X11TestInput.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <atomic>
#include <future>
#include <thread>

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;

double number(const std::map<std::string, std::string>& values, const std::string& key)
{
    const auto found = values.find(key);
    return found == values.end() ? -1.0 : std::atof(found->second.c_str());
}

// What a user's session left behind: the captured files and how long the files run.
struct UserRecording {
    CapturedAssets assets;
    double seconds = 0;
    int width = 0;
    int height = 0;
};

// Records the virtual screen while the pointer moves, clicks and types Ctrl+C, with a tone as
// the microphone.
class RecordingEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ready());
        ASSERT_TRUE(sound.ready()) << sound.log().toStdString();
        ASSERT_TRUE(sound.playTone(440));
        // The recorder reads the session from the environment, as it would on a desktop.
        ::setenv("DISPLAY", display.name().toUtf8().constData(), 1);
        ::setenv("XDG_SESSION_TYPE", "x11", 1);
    }

    std::optional<UserRecording> record()
    {
        X11TestInput user(display.name().toStdString());
        EXPECT_TRUE(user.ready());
        user.movePointer(50, 50);
        user.sync();

        const auto displays = screenDisplays();
        EXPECT_TRUE(displays && !displays->empty());
        if (!displays || displays->empty()) return std::nullopt;
        const std::string source = PulseAudioServer::monitorSourceName().toStdString();
        const CaptureDevice microphone{source, "Monitor", {MediaType::audio}, {}, source};
        CaptureStreamServices services = CaptureStreamServices::system();
        services.temporaryDirectory = [&] { return std::optional(std::filesystem::path(folder.path().toStdString())); };

        auto stream = CaptureStream::make(std::nullopt, displays->front().displayId, std::nullopt, microphone, services);
        EXPECT_TRUE(stream->prepareSession());
        ActionLog actions;
        stream->startSession(actions.handler());
        EXPECT_TRUE(actions.waitFor(CaptureAction::prepareEnded));
        // The record window's live picture.
        EXPECT_EQ(stream->videoPreviewLayer(AssetType::mainVideo)->latestSample().width(),
                  displays->front().bounds.width());
        EXPECT_TRUE(stream->startRecording());
        EXPECT_TRUE(actions.waitFor(CaptureAction::startRecording));
        const RationalTime filesStart = stream->sessionStartTime();
        // The monitor source gives its first sound a while after it was opened: the take started
        // without it, and it joins the take then.
        EXPECT_TRUE(eventually(
            [&] {
                const auto paths = stream->capturePaths();
                return std::ranges::any_of(paths, [](const auto& path) {
                    return path->mediaType == MediaType::audio && path->state() == CapturePath::State::recording;
                });
            },
            10s));
        std::this_thread::sleep_for(600ms); // well past the start of the sound

        for (int step = 0; step <= 10; ++step) {
            user.movePointer(100 + 20 * step, 100 + 10 * step);
            user.sync();
            std::this_thread::sleep_for(30ms);
        }
        user.pressButton(1);
        user.sync();
        std::this_thread::sleep_for(200ms);
        user.releaseButton(1);
        user.sync();
        std::this_thread::sleep_for(300ms);
        user.pressKey(XKB_KEY_Control_L);
        user.tapKey(XKB_KEY_c);
        user.releaseKey(XKB_KEY_Control_L);
        user.sync();
        std::this_thread::sleep_for(800ms);
        const double recorded = (captureClockNow() - filesStart).seconds();
        stream->stopRecording();
        const auto stopped = actions.waitFor(CaptureAction::stopRecording, 20s);
        EXPECT_TRUE(stopped);
        if (!stopped) return std::nullopt;
        EXPECT_FALSE(stopped->error) << errorDescription(*stopped->error);
        EXPECT_TRUE(stopped->assets);
        if (stopped->error || !stopped->assets) return std::nullopt;
        return UserRecording{*stopped->assets, recorded, int(displays->front().bounds.width()),
                             int(displays->front().bounds.height())};
    }

    VirtualDisplay display;
    PulseAudioServer sound;
    QTemporaryDir folder;
};

TEST_F(RecordingEndToEnd, RecordsTheScreenWithItsPointerClicksKeysAndMicrophone)
{
    const auto recording = record();
    ASSERT_TRUE(recording);
    const CapturedAssets& assets = recording->assets;
    ASSERT_TRUE(assets.contains(AssetType::mainVideo));
    ASSERT_TRUE(assets.contains(AssetType::audioComment));
    ASSERT_TRUE(assets.contains(AssetType::metadata));

    const auto movie = probe(assets.at(AssetType::mainVideo).url);
    EXPECT_EQ(movie.at("codec_name"), "h264");
    EXPECT_EQ(movie.at("width"), std::to_string(recording->width));
    EXPECT_EQ(movie.at("height"), std::to_string(recording->height));
    EXPECT_NEAR(number(movie, "duration"), recording->seconds, 0.3);
    const auto audio = probe(assets.at(AssetType::audioComment).url);
    EXPECT_EQ(audio.at("codec_name"), "aac");
    EXPECT_EQ(audio.at("channels"), "1");
    EXPECT_EQ(audio.at("sample_rate"), "44100");
    // The sound joined the take late, and is placed at its own times from the start of the files:
    // were it placed at their start, it would end early by the time it took to join.
    EXPECT_NEAR(number(audio, "duration"), number(movie, "duration"), 0.1);
    // Both files begin at the same moment of the recording, within one frame.
    EXPECT_NEAR(number(audio, "start_time"), number(movie, "start_time"), 1.0 / 60);
    const auto tone = decodeAudio(assets.at(AssetType::audioComment).url);
    ASSERT_TRUE(tone);
    EXPECT_GT(*std::max_element(tone->samples.begin(), tone->samples.end()), 0.1f);

    auto metadata = Metadata::import(fileText(assets.at(AssetType::metadata).url));
    ASSERT_TRUE(metadata);
    metadata->buildMousePath();
    metadata->computeHotKeyRanges();
    const auto path = metadata->mousePositions(TimeRange{RationalTime::zero(), metadata->timeRange().duration + RationalTime(1, 1)});
    const auto reached = std::any_of(path.begin(), path.end(), [](const MousePosition& position) {
        return position.location == wren::Point(300, 200);
    });
    EXPECT_TRUE(reached);
    ASSERT_EQ(metadata->clickRanges().size(), 1u);
    EXPECT_EQ(metadata->clickRanges().front().buttonState, 1);
    ASSERT_EQ(metadata->hotKeyRanges().size(), 1u);
    EXPECT_EQ(metadata->hotKeyRanges().front().hotKey.keyCode, 8);
    EXPECT_EQ(metadata->hotKeyRanges().front().hotKey.modifiers, Modifiers::control);
}

// A zoom into the middle while the pointer moves, the recorded cursor, the key caps of Ctrl+C,
// on a padded gradient look.
std::pair<SnapshotAttributes, MovieAttributes> exportLook()
{
    SnapshotAttributes look;
    look.imageAttributes.padding = 40;
    MovieAttributes movie;
    movie.frameRate = MediaTime{1, 15};
    EffectAttributes zoom;
    zoom.effectName = "zoom";
    zoom.startTime = MediaTime{0.5, 1};
    zoom.duration = MediaTime{1, 1};
    zoom.rectValues = {wren::Rect(0.25, 0.25, 0.5, 0.5)};
    movie.effects = {zoom};
    movie.hotKeyAttributes.showHotKey = true;
    return {look, movie};
}

std::optional<SnapshotExportFailure> exportRecording(const MovieContent& content, SnapshotFormat format,
                                                     const std::filesystem::path& destination)
{
    const auto [look, movie] = exportLook();
    AnimationAttributes animation;
    animation.frameRate = 15;
    SnapshotExporter job(content, look, animation, movie, format, wren::Size(0, 0));
    std::promise<std::optional<SnapshotExportFailure>> reported;
    job.exportTo(destination, [&](SnapshotExporter&, std::optional<SnapshotExportFailure> error) {
        reported.set_value(std::move(error));
    });
    auto future = reported.get_future();
    if (future.wait_for(120s) != std::future_status::ready) return SnapshotExporterError::exportFailed;
    return future.get();
}

// The codec names of a file's streams, in order.
std::vector<std::string> streamCodecs(const std::filesystem::path& file)
{
    std::vector<std::string> codecs;
    const std::string command =
        "ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + file.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return codecs;
    char line[128];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string codec(line);
        while (!codec.empty() && (codec.back() == '\n' || codec.back() == ',')) codec.pop_back();
        codecs.push_back(codec);
    }
    ::pclose(pipe);
    return codecs;
}

TEST_F(RecordingEndToEnd, ExportsTheRecordingToEveryFormatWithItsEffects)
{
    const auto recording = record();
    ASSERT_TRUE(recording);
    const CapturedAssets& assets = recording->assets;
    const auto url = [&](AssetType type) -> std::optional<QUrl> {
        if (!assets.contains(type)) return std::nullopt;
        return QUrl::fromLocalFile(QString::fromStdString(assets.at(type).url.string()));
    };
    const MovieContent content(url(AssetType::mainVideo), url(AssetType::audioComment),
                               url(AssetType::videoComment), url(AssetType::metadata));
    const double seconds = number(probe(assets.at(AssetType::mainVideo).url), "duration");
    const std::filesystem::path out(folder.path().toStdString());

    for (const auto& [format, name] : {std::pair{SnapshotFormat::mp4, "movie.mp4"}, {SnapshotFormat::mov, "movie.mov"}}) {
        SCOPED_TRACE(name);
        const auto file = out / name;
        const auto error = exportRecording(content, format, file);
        ASSERT_FALSE(error);
        EXPECT_EQ(streamCodecs(file), (std::vector<std::string>{"h264", "aac"}));
        const auto video = probe(file);
        EXPECT_EQ(video.at("r_frame_rate"), "15/1");
        EXPECT_NEAR(number(video, "format_duration"), seconds, 0.2);
        // The padded look makes the movie larger than the screen.
        EXPECT_GT(std::stoi(video.at("width")), recording->width);
        const auto bytes = readBytes(file);
        const auto moov = topLevelAtom(bytes, "moov");
        const auto mdat = topLevelAtom(bytes, "mdat");
        ASSERT_TRUE(moov && mdat);
        EXPECT_LT(*moov, *mdat); // ready to stream
    }

    const auto gif = out / "movie.gif";
    ASSERT_FALSE(exportRecording(content, SnapshotFormat::gif, gif));
    const auto gifBytes = readBytes(gif);
    EXPECT_EQ(gifLoopCount(gifBytes), 0);
    const auto gifFrames = decodeMedia(gif);
    ASSERT_TRUE(gifFrames);
    EXPECT_NEAR(double(gifFrames->frames.size()), seconds * 15, 2);

    const auto apng = out / "movie.png";
    ASSERT_FALSE(exportRecording(content, SnapshotFormat::apng, apng));
    const auto apngBytes = readBytes(apng);
    const auto control = apngAnimationControl(apngBytes);
    ASSERT_TRUE(control);
    EXPECT_NEAR(double(control->first), seconds * 15, 2);
    EXPECT_EQ(control->second, 0u); // repeats forever
    for (const auto& [numerator, denominator] : apngFrameDelays(apngBytes))
        EXPECT_DOUBLE_EQ(double(numerator) / denominator, 1.0 / 15);
}

// Recording the root window of an X server under Wayland would give black frames: refused, saying why.
TEST(RecordingUnderWayland, IsRefusedSayingWhy)
{
    VirtualDisplay display;
    ASSERT_TRUE(display.ready());
    ::setenv("DISPLAY", display.name().toUtf8().constData(), 1);
    ::setenv("XDG_SESSION_TYPE", "wayland", 1);
    CapturedLog log;
    auto stream = CaptureStream::make(std::nullopt, 1, std::nullopt, std::nullopt, CaptureStreamServices::system());
    const auto prepared = stream->prepareSession();
    ASSERT_FALSE(prepared);
    EXPECT_EQ(prepared.error().code, CorvaneErrorCode::badCaptureDevice);
    EXPECT_TRUE(log.containsError("Wayland session"));
}

} // namespace
} // namespace corvane::testing

namespace corvane::testing {
namespace {

// The disk fills during the take: the take ends by itself at the first write that fails, the
// error says why, and what was written plays.
TEST_F(RecordingEndToEnd, ADiskThatFillsEndsTheTakeWithWhatWasWritten)
{
    const auto displays = screenDisplays();
    ASSERT_TRUE(displays && !displays->empty());
    SmallDisk disk(folder.path(), 160);
    const std::string source = PulseAudioServer::monitorSourceName().toStdString();
    const CaptureDevice microphone{source, "Monitor", {MediaType::audio}, {}, source};
    CaptureStreamServices services = CaptureStreamServices::system();
    services.temporaryDirectory = [&] { return std::optional(std::filesystem::path(folder.path().toStdString())); };
    CapturedLog captured;
    auto stream = CaptureStream::make(std::nullopt, displays->front().displayId, std::nullopt, microphone, services);
    ASSERT_TRUE(stream->prepareSession());
    ActionLog actions;
    stream->startSession(actions.handler());
    ASSERT_TRUE(actions.waitFor(CaptureAction::prepareEnded));
    ASSERT_TRUE(stream->startRecording());
    ASSERT_TRUE(actions.waitFor(CaptureAction::startRecording));

    // The screen changes all the time, so that the movie grows until the disk is full.
    X11ClientWindows windows(display.name().toStdString());
    std::atomic<bool> done = false;
    std::thread painter([&] {
        for (std::uint32_t colour = 0; !done; colour += 0x0a1f33, std::this_thread::sleep_for(100ms))
            windows.make({.x = int(colour % 900), .y = int(colour % 500), .width = 300, .height = 200, .colour = colour});
    });
    const auto stopped = actions.waitFor(CaptureAction::stopRecording, 60s); // no stop is asked for
    done = true;
    painter.join();
    ASSERT_TRUE(stopped) << "the take went on though nothing could be written";
    ASSERT_TRUE(stopped->error);
    EXPECT_EQ(stopped->error->code, CaptureErrorCode::writerFailed);
    const auto reason = errorFailureReason(*stopped->error).value_or("");
    EXPECT_NE(reason.find(disk.mounted() ? "No space left on device" : "File too large"), std::string::npos) << reason;
    ASSERT_TRUE(stopped->assets) << "what was written is kept";
    for (const auto& [type, info] : *stopped->assets) {
        if (type == AssetType::metadata) continue;
        const auto probed = probe(info.url);
        EXPECT_GT(number(probed, "duration"), 0.4) << rawValue(type);
    }
    // A writer that falls behind on a busy machine logs each run of dropped frames; that is the
    // machine's load, not the full disk.
    auto errors = captured.errors();
    std::erase(errors, std::string("input not ready for media data"));
    EXPECT_LT(errors.size(), 10u) << "one failure, logged once:\n" << ::testing::PrintToString(errors);
}

} // namespace
} // namespace corvane::testing
