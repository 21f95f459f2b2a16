// A take survives the program: a recorder killed with SIGKILL leaves its movie and its audio
// playable where the log said they were, and the readers of the composition take them as any
// other recording. A recorder that stops as usual still leaves regular movies.

#include "platform/media/AudioSampleReader.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/VideoFrameReader.h"
#include "tests/platform/MediaDecoding.h"
#include "tests/platform/SyntheticSamples.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

namespace corvane::testing {
namespace {

using namespace std::chrono_literals;

class RecordingCrash : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.ready());
        ASSERT_TRUE(sound.ready()) << sound.log().toStdString();
        ASSERT_TRUE(sound.playTone(440));
        ASSERT_TRUE(folder.isValid());
    }

    // Starts the recorder and waits until it writes its files; how long they run already.
    std::optional<double> startRecorder(const QString& seconds)
    {
        auto environment = display.environment();
        environment.insert("XDG_SESSION_TYPE", "x11");
        environment.insert("CORVANE_LOG", "stderr");
        recorder.setProcessEnvironment(environment);
        recorder.start(CORVANE_RUNTIME_DIR "/recording_child",
                       {folder.path(), PulseAudioServer::monitorSourceName(), seconds});
        if (!recorder.waitForStarted(10000)) return std::nullopt;
        QByteArray output;
        for (auto deadline = std::chrono::steady_clock::now() + 30s;
             !output.contains('\n') && std::chrono::steady_clock::now() < deadline;)
            if (recorder.waitForReadyRead(500)) output += recorder.readAllStandardOutput();
        if (!output.startsWith("started ")) return std::nullopt;
        return output.mid(8).trimmed().toDouble();
    }

    // The files the recorder's log named when it started, by path name.
    std::map<std::string, std::filesystem::path> loggedFiles()
    {
        std::map<std::string, std::filesystem::path> files;
        const QString log = QString::fromUtf8(recorder.readAllStandardError());
        static const QRegularExpression line(R"(^\s+(MainVideo|Audio Comment): (\S+)$)",
                                             QRegularExpression::MultilineOption);
        for (auto match = line.globalMatch(log); match.hasNext();) {
            const auto found = match.next();
            files[found.captured(1).toStdString()] = found.captured(2).toStdString();
        }
        return files;
    }

    VirtualDisplay display{"800x600x24"};
    PulseAudioServer sound;
    QTemporaryDir folder;
    QProcess recorder;
};

double crashSeconds(const RationalTime& time) { return time.seconds(); }

TEST_F(RecordingCrash, AKilledRecorderLeavesPlayableFilesWhereItsLogSaid)
{
    const auto running = startRecorder("forever");
    ASSERT_TRUE(running);
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    const double recorded = *running + std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    recorder.kill(); // SIGKILL: nothing of the recorder runs after it
    ASSERT_TRUE(recorder.waitForFinished(10000));
    const auto files = loggedFiles();
    ASSERT_TRUE(files.contains("MainVideo") && files.contains("Audio Comment"));

    // The movie: the composition's description of it, and every frame decoded.
    const auto movie = MediaAsset::open(files.at("MainVideo"));
    ASSERT_TRUE(movie) << errorDescription(movie.error());
    const auto video = (*movie)->firstTrack(MediaType::video);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->timeScale, 600);
    EXPECT_EQ(video->naturalWidth, 800);
    // The last fragment, a second or less, and the frames the encoder held may not have reached
    // the file.
    EXPECT_GT(crashSeconds((*movie)->duration()), recorded - 1.5);
    EXPECT_LT(crashSeconds((*movie)->duration()), recorded + 0.1);
    const auto decoded = decodeMedia(files.at("MainVideo"));
    ASSERT_TRUE(decoded);
    const double probed = std::atof(probe(files.at("MainVideo"))["duration"].c_str());
    EXPECT_NEAR(probed, crashSeconds((*movie)->duration()), 0.05);
    // The screen is grabbed up to 60 times a second; a still screen gives at least a few a second.
    EXPECT_GE(double(decoded->frames.size()), probed * 5);
    auto frames = VideoFrameReader::make(**movie, *video);
    ASSERT_TRUE(frames);
    const auto last = (*frames)->frame((*movie)->duration() - RationalTime(1, 10));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->width(), 800);

    // The audio: the tone, up to about where the movie ends.
    const auto audio = MediaAsset::open(files.at("Audio Comment"));
    ASSERT_TRUE(audio) << errorDescription(audio.error());
    const auto audioTrack = (*audio)->firstTrack(MediaType::audio);
    ASSERT_TRUE(audioTrack);
    EXPECT_NEAR(crashSeconds((*audio)->duration()), crashSeconds((*movie)->duration()), 1.1);
    auto samples = AudioSampleReader::make(**audio, *audioTrack);
    ASSERT_TRUE(samples);
    const auto read = (*samples)->read(TimeRange{RationalTime::zero(), (*audio)->duration()});
    ASSERT_TRUE(read);
    const auto tone = decodeAudio(files.at("Audio Comment"));
    ASSERT_TRUE(tone);
    EXPECT_GT(*std::max_element(tone->samples.begin(), tone->samples.end()), 0.1f);
}

TEST_F(RecordingCrash, AStoppedRecorderLeavesRegularMovies)
{
    const auto running = startRecorder("2");
    ASSERT_TRUE(running);
    ASSERT_TRUE(recorder.waitForFinished(30000));
    EXPECT_EQ(recorder.exitCode(), 0) << recorder.readAllStandardError().toStdString();
    const auto files = loggedFiles();
    ASSERT_TRUE(files.contains("MainVideo") && files.contains("Audio Comment"));
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        const auto bytes = readBytes(file);
        EXPECT_TRUE(topLevelAtom(bytes, "moov"));
        EXPECT_FALSE(topLevelAtom(bytes, "moof"));
        const auto asset = MediaAsset::open(file);
        ASSERT_TRUE(asset);
        EXPECT_NEAR(crashSeconds((*asset)->duration()), *running + 2, 0.3);
    }
    EXPECT_EQ(MediaAsset::open(files.at("MainVideo")).value()->firstTrack(MediaType::video)->timeScale, 600);
}

} // namespace
} // namespace corvane::testing
