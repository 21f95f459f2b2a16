/*
 * Checks how CaptureSession links inputs to outputs and a preview through connections, with no
 * device involved. ScriptedInput passes samples straight to the handler the session gave it, and
 * Received counts those that reach an output's delegate on a serial queue. The first test takes
 * one session through configuration, running, a disabled connection and the removal of its
 * connections; the second asks what the session accepts as members are added step by step. Because
 * the counting happens on a queue, a count is read through settled().
 */
#include "platform/capture/CaptureSession.h"
#include "platform/capture/VideoPreviewLayer.h"
#include "platform/system/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace corvane {
namespace {

// Delivers what the test hands it; counts its starts and stops.
class ScriptedInput final : public CaptureInput {
public:
    explicit ScriptedInput(std::vector<MediaType> ports) : ports_(std::move(ports)) {}
    std::string uniqueID() const override { return "scripted"; }
    std::vector<MediaType> ports() const override { return ports_; }
    // Succeeds unconditionally. Holding a handler is what counts as running, so isRunning() needs
    // no flag of its own.
    std::expected<void, CaptureInputError> start(SampleHandler handler) override
    {
        std::scoped_lock lock(mutex_);
        ++starts;
        handler_ = std::move(handler);
        return {};
    }
    void stop() override
    {
        std::scoped_lock lock(mutex_);
        ++stops;
        handler_ = nullptr;
    }
    bool isRunning() const override
    {
        std::scoped_lock lock(mutex_);
        return handler_ != nullptr;
    }
    // Calls the handler on the calling thread with the lock held, so stop() cannot return in the
    // middle of a delivery. A handler that called back into this input would deadlock, as the
    // mutex is not recursive. Once stopped, it delivers nothing.
    void deliver(MediaType type)
    {
        std::scoped_lock lock(mutex_);
        SampleBuffer sample;
        sample.mediaType = type;
        if (handler_) handler_(sample);
    }
    int starts = 0;
    int stops = 0;

private:
    std::vector<MediaType> ports_;
    mutable std::mutex mutex_;
    SampleHandler handler_;
};

// Counts what an output received, waiting for its queue to drain.
struct Received {
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("test");
    // Atomic because the delegate increments it on the queue while the test thread reads it.
    std::atomic<int> count = 0;

    // The delegate captures this, so the Received must outlive the deliveries; the tests declare
    // it before the output and the session.
    std::shared_ptr<CaptureDataOutput> output(MediaType type)
    {
        auto made = std::make_shared<CaptureDataOutput>(type);
        made->setSampleBufferDelegate([this](const SampleBuffer&, CaptureDataOutput&) { ++count; }, queue);
        return made;
    }
    // The queue is serial, so the empty task runs after those queued earlier. When sync() returns,
    // samples queued before the call have been counted.
    int settled()
    {
        queue->sync([] {});
        return count;
    }
};

TEST(CaptureSession, RoutesEachPortToItsConnectionsWhileRunning)
{
    auto input = std::make_shared<ScriptedInput>(std::vector{MediaType::video, MediaType::audio});
    Received video, audio;
    auto videoOutput = video.output(MediaType::video);
    auto audioOutput = audio.output(MediaType::audio);
    auto preview = std::make_shared<VideoPreviewLayer>();
    CaptureSession session;
    session.beginConfiguration();
    session.addInputWithNoConnections(input);
    session.addOutputWithNoConnections(videoOutput);
    session.addOutputWithNoConnections(audioOutput);
    // Kept in a variable, unlike the other two connections, because the test disables it later.
    auto videoConnection = std::make_shared<CaptureConnection>(input, MediaType::video, videoOutput);
    session.addConnection(videoConnection);
    session.addConnection(std::make_shared<CaptureConnection>(input, MediaType::audio, audioOutput));
    session.addConnection(std::make_shared<CaptureConnection>(input, MediaType::video, preview));
    session.commitConfiguration();
    EXPECT_EQ(input->starts, 0); // not running yet

    session.startRunning();
    ASSERT_TRUE(input->isRunning());
    input->deliver(MediaType::video);
    input->deliver(MediaType::audio);
    input->deliver(MediaType::video);
    EXPECT_EQ(video.settled(), 2);
    EXPECT_EQ(audio.settled(), 1);
    // The preview shares the video port with the video output. An audio sample was delivered
    // between the two video ones, but it has no connection to the preview.
    EXPECT_EQ(preview->latestSample().mediaType, MediaType::video);

    // Takes effect without a configuration block. The input keeps running, as its other
    // connections are still enabled.
    videoConnection->setEnabled(false);
    input->deliver(MediaType::video);
    EXPECT_EQ(video.settled(), 2);

    // Without connections the input has nothing to deliver to: it stops until one comes back.
    session.beginConfiguration();
    for (const auto& connection : session.connections()) session.removeConnection(connection);
    EXPECT_TRUE(input->isRunning()); // changes wait for the commit
    session.commitConfiguration();
    EXPECT_FALSE(input->isRunning());
    session.stopRunning();
    // Neither the commits nor stopRunning() may have started the input a second time.
    EXPECT_EQ(input->starts, 1);
}

TEST(CaptureSession, TakesOnlyConnectionsBetweenItsOwnMembersAndPorts)
{
    auto input = std::make_shared<ScriptedInput>(std::vector{MediaType::video});
    Received received;
    auto output = received.output(MediaType::video);
    CaptureSession session;
    const auto connection = std::make_shared<CaptureConnection>(input, MediaType::video, output);
    EXPECT_FALSE(session.canAddConnection(connection)); // neither input nor output in the session
    session.addInputWithNoConnections(input);
    EXPECT_FALSE(session.canAddConnection(connection)); // the output is not
    session.addOutputWithNoConnections(output);
    EXPECT_TRUE(session.canAddConnection(connection));
    // Both ends are in the session here, but the input offers no audio port.
    EXPECT_FALSE(session.canAddConnection(std::make_shared<CaptureConnection>(input, MediaType::audio, output)));
    session.addConnection(connection);
    EXPECT_FALSE(session.canAddConnection(connection)); // already there
    EXPECT_FALSE(session.canAddInput(input));
    session.removeInput(input); // takes its connections along
    EXPECT_TRUE(session.connections().empty());
}

} // namespace
} // namespace corvane
