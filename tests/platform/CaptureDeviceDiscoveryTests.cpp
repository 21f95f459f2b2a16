/*
 * Checks how cameras and microphones are listed, using temporary folders, a FIFO in place of a
 * camera and a PulseAudio server owned by the test. Two tests set environment variables, which
 * belong to the whole process, and reset them so that later tests do not see them. For change
 * notices, a small counter with a lock links the discovery's handler to the waiting test.
 */
#include "platform/capture/CameraNodes.h"
#include "platform/capture/CameraStandIn.h"
#include "platform/capture/DeviceDiscovery.h"
#include "platform/capture/PulseSources.h"

#include "tests/support/CameraStandInFeed.h"
#include "tests/support/PulseAudioServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

namespace corvane {
namespace {

using testing::PulseAudioServer;

bool listsSource(const std::vector<CaptureDevice>& devices, const std::string& name)
{
    return std::ranges::any_of(devices, [&name](const CaptureDevice& device) { return device.sourceName == name; });
}

// Counts the change notices of a discovery and lets a test wait for the next one.
class ChangeNotices {
public:
    DeviceDiscovery::ChangeHandler handler()
    {
        // Holds a plain pointer to this object, which must therefore outlive the discovery that
        // was given the handler. The lock allows the handler to run on another thread than the
        // waiting test.
        return [this] {
            std::lock_guard lock(mutex_);
            ++count_;
            changed_.notify_all();
        };
    }
    // The count is the total since construction, not the number of further notices. The predicate
    // is checked before sleeping, so a notice that came before the call is not lost; after ten
    // seconds without enough notices the result is false.
    bool waitFor(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(CameraNodesTest, VideoNodeNamesAreVideoFollowedByANumber)
{
    struct Case {
        const char* name;
        bool isNode;
    };
    // Digits must follow "video" and run to the end of the name: no digits, a letter in their
    // place or a letter after them is refused.
    for (const Case& c : {Case{"video0", true}, Case{"video12", true}, Case{"video", false}, Case{"videox", false},
                          Case{"video1a", false}, Case{"vbi0", false}, Case{"media0", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isVideoNodeName(c.name), c.isNode);
    }
}

// No camera: a device folder without video nodes, or whose "video" nodes are no V4L2 devices
// (a plain file, a folder), lists nothing rather than failing.
TEST(CameraNodesTest, FolderWithoutCamerasListsNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::filesystem::path path = folder.path().toStdString();
    EXPECT_TRUE(listCameraNodes(path).empty());

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the folder is listed.
    std::ofstream(path / "video0") << "not a device";
    std::filesystem::create_directory(path / "video1");
    EXPECT_TRUE(listCameraNodes(path).empty());
    // A folder that does not exist counts as one without cameras.
    EXPECT_TRUE(listCameraNodes(path / "missing").empty());
}

// Only a FIFO stands in for the cameras; while the environment names one, it is the only camera
// and the default one.
TEST(CameraStandInTest, AFifoNamedByTheEnvironmentIsTheOnlyCamera)
{
    testing::CameraStandInFeed feed;
    ASSERT_TRUE(feed.ready());
    QTemporaryDir folder;
    std::ofstream(folder.filePath("clip.nut").toStdString()) << "not a stream";
    const std::string fifo = feed.path().toStdString();
    // Each path is something other than a FIFO: an empty path, a folder, a regular file, a missing
    // file and a character device.
    for (const std::string& path : {std::string(), folder.path().toStdString(), folder.filePath("clip.nut").toStdString(),
                                   folder.filePath("missing").toStdString(), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(cameraStandInAt(path.c_str()));
    }
    EXPECT_FALSE(cameraStandInAt(nullptr));

    ::setenv(cameraStandInVariable, fifo.c_str(), 1);
    const auto standIn = cameraStandIn();
    const auto listed = DeviceDiscovery::list(MediaType::video);
    const auto defaultCamera = DeviceDiscovery::defaultDevice(MediaType::video);
    ::unsetenv(cameraStandInVariable);
    ASSERT_TRUE(standIn);
    EXPECT_EQ(standIn->devicePath, fifo);
    EXPECT_EQ(standIn->mediaTypes, std::vector<MediaType>{MediaType::video});
    EXPECT_TRUE(standIn->sourceName.empty());
    EXPECT_EQ(listed, std::vector<CaptureDevice>{*standIn});
    EXPECT_EQ(defaultCamera, standIn);
    EXPECT_FALSE(cameraStandIn());
}

TEST(DeviceDiscoveryTest, MuxedDevicesAreNoneOnLinux)
{
    DeviceDiscovery discovery(MediaType::muxed);
    EXPECT_TRUE(discovery.devices().empty());
    EXPECT_FALSE(DeviceDiscovery::defaultDevice(MediaType::muxed));
}

// Without a sound server the microphones are an empty list, at once.
TEST(DeviceDiscoveryTest, NoSoundServerListsNoMicrophones)
{
    QTemporaryDir folder;
    const char* previous = std::getenv("PULSE_SERVER");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable; afterwards previous is only tested for null.
    const std::string saved = previous ? previous : "";
    ::setenv("PULSE_SERVER", ("unix:" + folder.filePath("nothing-here").toStdString()).c_str(), 1);

    // Nothing listens at a path in a new, empty folder. The checks from here on are EXPECT, which
    // does not return on failure, so the code that restores the variable is still reached.
    EXPECT_TRUE(listPulseSources().microphones.empty());
    DeviceDiscovery discovery(MediaType::audio);
    EXPECT_TRUE(discovery.devices().empty());
    EXPECT_FALSE(DeviceDiscovery::defaultDevice(MediaType::audio));

    // A variable that was unset before is removed again, since an empty value is not the same as
    // none.
    if (previous) ::setenv("PULSE_SERVER", saved.c_str(), 1);
    else ::unsetenv("PULSE_SERVER");
}

TEST(DeviceDiscoveryTest, ListsTheMonitorOfANullSinkAsAMicrophone)
{
    PulseAudioServer server;
    ASSERT_TRUE(server.ready()) << server.log().toStdString();

    const auto sources = listPulseSources();
    const std::string monitor = PulseAudioServer::monitorSourceName().toStdString();
    // Asserted rather than expected, because front() on an empty list is undefined.
    ASSERT_EQ(sources.microphones.size(), 1U);
    const CaptureDevice& microphone = sources.microphones.front();
    EXPECT_EQ(microphone.uniqueID, monitor);
    EXPECT_EQ(microphone.sourceName, monitor);
    EXPECT_EQ(microphone.localizedName, std::string("Monitor of ") + PulseAudioServer::sinkDescription);
    EXPECT_EQ(microphone.mediaTypes, std::vector<MediaType>{MediaType::audio});
    EXPECT_TRUE(microphone.devicePath.empty());

    const auto defaultMicrophone = DeviceDiscovery::defaultDevice(MediaType::audio);
    ASSERT_TRUE(defaultMicrophone);
    EXPECT_EQ(defaultMicrophone->uniqueID, monitor);
}

// Loading a second sink adds its monitor: the discovery's list follows and its handler is told;
// unloading it tells again.
TEST(DeviceDiscoveryTest, SourceChangesAreNoticed)
{
    PulseAudioServer server;
    ASSERT_TRUE(server.ready()) << server.log().toStdString();
    ChangeNotices notices;
    // Declared after notices and so destroyed before it, which keeps the handler's pointer valid
    // as long as the discovery lives.
    DeviceDiscovery discovery(MediaType::audio, notices.handler());
    ASSERT_EQ(discovery.devices().size(), 1U);

    const auto module = server.loadModule("module-null-sink", {"sink_name=second_sink"});
    ASSERT_TRUE(module);
    ASSERT_TRUE(notices.waitFor(1));
    // The list is read without further waiting, so it has to be up to date by the time the notice
    // arrives.
    EXPECT_TRUE(listsSource(discovery.devices(), "second_sink.monitor"));

    ASSERT_TRUE(server.unloadModule(*module));
    // Two in total, counting the notice for loading the module.
    ASSERT_TRUE(notices.waitFor(2));
    EXPECT_FALSE(listsSource(discovery.devices(), "second_sink.monitor"));
}

} // namespace
} // namespace corvane
