#include "platform/capture/CameraInput.h"
#include "platform/capture/CameraStandIn.h"
#include "platform/capture/CaptureClock.h"
#include "platform/capture/MicrophoneInput.h"

#include "tests/support/CameraStandInFeed.h"
#include "tests/support/PulseAudioServer.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace corvane {
namespace {

using testing::PulseAudioServer;

CaptureDevice microphone(const std::string& source)
{
    return {.uniqueID = source, .localizedName = source, .mediaTypes = {MediaType::audio}, .devicePath = {},
            .sourceName = source};
}

// Keeps what an input delivers and lets the test wait for enough of it.
class Recorded {
public:
    // The handler captures this, so the Recorded has to outlive every call the input makes to it.
    CaptureInput::SampleHandler handler()
    {
        return [this](SampleBuffer sample) {
            std::lock_guard lock(mutex_);
            samples_.push_back(std::move(sample));
            arrived_.notify_all();
        };
    }
    // Gives up after ten seconds and returns false, so an input that stays silent fails the test
    // instead of hanging it. More than count samples may be there on return, since delivery goes
    // on until stop().
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return samples_.size() >= count; });
    }
    // Hands out a copy made under the lock, so the caller can walk it without holding up or racing
    // with further deliveries.
    std::vector<SampleBuffer> samples()
    {
        std::lock_guard lock(mutex_);
        return samples_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<SampleBuffer> samples_;
};

TEST(CameraInputTest, DeviceThatIsNoCameraFailsToStart)
{
    struct Case {
        const char* node;
        CaptureInputError error;
    };
    // An empty path and a missing node both count as no device. /dev/null does exist but is no
    // camera, hence the different error.
    for (const Case& c : {Case{"", CaptureInputError::deviceUnavailable},
                          Case{"/dev/video-corvane-missing", CaptureInputError::deviceUnavailable},
                          Case{"/dev/null", CaptureInputError::cannotOpenDevice}}) {
        SCOPED_TRACE(c.node);
        CameraInput input({.uniqueID = "camera", .localizedName = "Camera", .mediaTypes = {MediaType::video},
                           .devicePath = c.node, .sourceName = {}});
        bool called = false;
        const auto started = input.start([&called](SampleBuffer) { called = true; });
        ASSERT_FALSE(started);
        EXPECT_EQ(started.error(), c.error);
        EXPECT_FALSE(input.isRunning());
        // Stopping an input that never started is part of the test: it must cause no delivery
        // either.
        input.stop();
        EXPECT_FALSE(called);
    }
}

// The stand-in of a machine without a camera is read as a camera: its frames at its size and
// pace, stamped on the capture clock as they come, nothing after stop(); started again, it
// delivers again.
TEST(CameraInputTest, ReadsTheStandInAsItIsWritten)
{
    testing::CameraStandInFeed feed(QSize(160, 120), 20);
    ASSERT_TRUE(feed.ready());
    const auto device = cameraStandInAt(feed.path().toLocal8Bit().constData());
    ASSERT_TRUE(device);
    CameraInput input(*device);
    // The second round restarts the same input but with a fresh Recorded, so samples left from the
    // first round cannot satisfy its wait.
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        Recorded recorded;
        const double startTime = captureClockNow().seconds();
        ASSERT_TRUE(input.start(recorded.handler()));
        // Twenty frames at the feed's 20 per second. From the first to the twentieth there are 19
        // steps of 0.05 s, or 0.95 s, so the 0.7 s asked for below leaves room for jitter.
        constexpr std::size_t oneSecond = 20;
        ASSERT_TRUE(recorded.waitFor(oneSecond));
        input.stop();
        const double endTime = captureClockNow().seconds();
        EXPECT_FALSE(input.isRunning());

        const auto samples = recorded.samples();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            SCOPED_TRACE(i);
            const SampleBuffer& sample = samples[i];
            ASSERT_EQ(sample.mediaType, MediaType::video);
            // ASSERT rather than EXPECT, because the next checks dereference the frame.
            ASSERT_TRUE(sample.frame);
            EXPECT_EQ(sample.frame->width, 160);
            EXPECT_EQ(sample.frame->height, 120);
            EXPECT_EQ(sample.frame->format, AV_PIX_FMT_YUV420P);
            EXPECT_DOUBLE_EQ(sample.duration.seconds(), 0.05);
            const double time = sample.presentationTime.seconds();
            EXPECT_GT(time, startTime);
            EXPECT_LT(time, endTime);
            if (i > 0) {
                EXPECT_GT(sample.presentationTime, samples[i - 1].presentationTime);
            }
        }
        // At the writer's pace rather than all at once.
        EXPECT_GT(samples[oneSecond - 1].presentationTime.seconds() - samples.front().presentationTime.seconds(), 0.7);
        // The copy was made after stop(), so any sample that came in during the sleep would make
        // the later count larger.
        const std::size_t countAtStop = samples.size();
        // Also the time the feed's writer for this reader takes to go.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(recorded.samples().size(), countAtStop) << "delivered after stop()";
    }
}

TEST(MicrophoneInputTest, MissingSourceOrServerIsUnavailable)
{
    PulseAudioServer server;
    ASSERT_TRUE(server.ready()) << server.log().toStdString();
    for (const char* source : {"", "no_such_source"}) {
        SCOPED_TRACE(source);
        MicrophoneInput input(microphone(source));
        const auto started = input.start([](SampleBuffer) {});
        ASSERT_FALSE(started);
        EXPECT_EQ(started.error(), CaptureInputError::deviceUnavailable);
        EXPECT_FALSE(input.isRunning());
    }

    ::setenv("PULSE_SERVER", "unix:/nonexistent/corvane/native", 1);
    // The source name is one that the test server offers, so the unreachable server address is
    // what makes this start fail.
    MicrophoneInput input(microphone(PulseAudioServer::monitorSourceName().toStdString()));
    // The result is kept and checked only once PULSE_SERVER is set back: a failing ASSERT leaves
    // the test at once and would leave the bad address to later tests in the process.
    const auto started = input.start([](SampleBuffer) {});
    ::setenv("PULSE_SERVER", server.address().toUtf8().constData(), 1);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), CaptureInputError::deviceUnavailable);
}

// About a second of a 440 Hz tone through the null sink's monitor: 20 ms float stereo buffers
// at 48 kHz that carry the tone, follow each other without gaps, and are stamped on the capture
// clock near the time they were heard.
TEST(MicrophoneInputTest, RecordsTheToneOnTheCaptureClock)
{
    PulseAudioServer server;
    ASSERT_TRUE(server.ready()) << server.log().toStdString();
    ASSERT_TRUE(server.playTone(440));

    MicrophoneInput input(microphone(PulseAudioServer::monitorSourceName().toStdString()));
    EXPECT_EQ(input.ports(), std::vector<MediaType>{MediaType::audio});
    Recorded recorded;
    const double startTime = captureClockNow().seconds();
    ASSERT_TRUE(input.start(recorded.handler()));
    EXPECT_TRUE(input.isRunning());
    // Fifty buffers of 20 ms each.
    constexpr std::size_t oneSecond = 50;
    ASSERT_TRUE(recorded.waitFor(oneSecond));
    input.stop();
    const double endTime = captureClockNow().seconds();
    EXPECT_FALSE(input.isRunning());

    const auto samples = recorded.samples();
    const std::size_t countAtStop = samples.size();
    // Taken over all buffers, so some silence at the beginning does no harm. A sine at an eighth
    // of full scale peaks near 0.125, well above the 0.05 required at the end.
    float peak = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(i);
        const SampleBuffer& sample = samples[i];
        ASSERT_EQ(sample.mediaType, MediaType::audio);
        ASSERT_TRUE(sample.frame);
        EXPECT_EQ(sample.frame->format, AV_SAMPLE_FMT_FLT);
        EXPECT_EQ(sample.frame->sample_rate, 48000);
        EXPECT_EQ(sample.frame->ch_layout.nb_channels, 2);
        // 48000 × 0.02 s = 960 samples per channel. ASSERT, because the peak loop reads exactly
        // that many from the buffer.
        ASSERT_EQ(sample.frame->nb_samples, 960);
        EXPECT_DOUBLE_EQ(sample.duration.seconds(), 0.02);
        EXPECT_EQ(sample.presentationTime.timeScale, captureClockTimeScale);
        const double time = sample.presentationTime.seconds();
        // Heard before it arrived, and not long before the input started.
        EXPECT_GT(time, startTime - 0.5);
        EXPECT_LT(time, endTime);
        // A microsecond of tolerance is far less than the scatter of thread wake-ups, so stamps
        // that only noted each buffer's arrival would fail here.
        if (i > 0) {
            EXPECT_NEAR(time - samples[i - 1].presentationTime.seconds(), 0.02, 1e-6);
        }
        // AV_SAMPLE_FMT_FLT is interleaved, so both channels lie in data[0] and the loop covers
        // 960 * 2 values.
        const auto* values = reinterpret_cast<const float*>(sample.frame->data[0]);
        for (int v = 0; v < 960 * 2; ++v) peak = std::max(peak, std::abs(values[v]));
    }
    // FFmpeg's sine source plays at an eighth of full scale; silence would be 0.
    EXPECT_GT(peak, 0.05F);

    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(recorded.samples().size(), countAtStop) << "delivered after stop()";
}

} // namespace
} // namespace corvane
