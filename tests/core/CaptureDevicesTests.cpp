#include "CorvaneCore/capture/CaptureDevices.h"

#include "tests/support/PulseAudioServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace corvane {
namespace {

using testing::PulseAudioServer;

const std::string monitor = PulseAudioServer::monitorSourceName().toStdString();
const std::string monitorName = std::string("Monitor of ") + PulseAudioServer::sinkDescription;

// Sets PULSE_SERVER for a scope.
class ScopedPulseServer {
public:
    explicit ScopedPulseServer(const std::string& address)
    {
        if (const char* value = std::getenv("PULSE_SERVER")) previous_ = value;
        ::setenv("PULSE_SERVER", address.c_str(), 1);
    }
    ~ScopedPulseServer()
    {
        if (previous_) ::setenv("PULSE_SERVER", previous_->c_str(), 1);
        else ::unsetenv("PULSE_SERVER");
    }

private:
    std::optional<std::string> previous_;
};

TEST(CaptureDevicesTest, NewInstanceIsUnconfiguredAndEmpty)
{
    CaptureDevices devices;
    EXPECT_EQ(devices.devicesMediaType().rawValue, "indefined");
    EXPECT_EQ(devices.devicesMediaType(), CaptureDevices::defaultMediaType());
    EXPECT_TRUE(devices.devices().empty());
    EXPECT_FALSE(devices.defaultDevice());
    EXPECT_FALSE(devices.deviceWithUniqueID(monitor));
    EXPECT_FALSE(devices.deviceWithLocalizedName(monitorName));
}

// Phones and tablets are no capture devices on Linux, and other media types have none either.
TEST(CaptureDevicesTest, MuxedAndUnknownMediaTypesListNothing)
{
    for (const CaptureMediaType& type : {CaptureMediaType::muxed(), CaptureMediaType{"subtitles"}}) {
        SCOPED_TRACE(type.rawValue);
        const auto devices = CaptureDevices::make(type);
        EXPECT_EQ(devices->devicesMediaType(), type);
        EXPECT_TRUE(devices->devices().empty());
        EXPECT_FALSE(devices->defaultDevice());
    }
}

TEST(CaptureDevicesTest, MicrophonesAreFoundByUniqueIDAndByName)
{
    PulseAudioServer server;
    ASSERT_TRUE(server.ready()) << server.log().toStdString();
    const auto devices = CaptureDevices::make(CaptureMediaType::audio());
    ASSERT_EQ(devices->devices().size(), 1U);

    const auto byID = devices->deviceWithUniqueID(monitor);
    ASSERT_TRUE(byID);
    EXPECT_EQ(byID->localizedName, monitorName);
    const auto byName = devices->deviceWithLocalizedName(monitorName);
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->uniqueID, monitor);
    EXPECT_FALSE(devices->deviceWithUniqueID(monitorName));
    EXPECT_FALSE(devices->deviceWithLocalizedName(monitor));
    const auto defaultDevice = devices->defaultDevice();
    ASSERT_TRUE(defaultDevice);
    EXPECT_EQ(defaultDevice->uniqueID, monitor);
}

// A second sink of the same description gives a second microphone of the same name: the change
// reaches onChanges with the instance, and the name finds the first in the system's order.
TEST(CaptureDevicesTest, ChangesAreReportedAndTheFirstOfTwoNamesakesWins)
{
    PulseAudioServer server;
    ASSERT_TRUE(server.ready()) << server.log().toStdString();
    const auto devices = CaptureDevices::make(CaptureMediaType::audio());
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<CaptureDevices*> notified;
    devices->setOnChanges([&](CaptureDevices& instance) {
        std::lock_guard lock(mutex);
        notified.push_back(&instance);
        changed.notify_all();
    });

    ASSERT_TRUE(server.loadModule("module-null-sink", {"sink_name=namesake",
                                                       QString("sink_properties='device.description=\"%1\"'")
                                                           .arg(PulseAudioServer::sinkDescription)}));
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return !notified.empty(); }));
        EXPECT_EQ(notified.front(), devices.get());
    }
    const auto all = devices->devices();
    ASSERT_EQ(all.size(), 2U);
    EXPECT_EQ(all[0].localizedName, all[1].localizedName);
    const auto found = devices->deviceWithLocalizedName(monitorName);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->uniqueID, monitor);
    EXPECT_TRUE(devices->deviceWithUniqueID("namesake.monitor"));
}

// Updating to the media type already in use keeps the discovery (and its list) instead of asking
// the system again; another media type replaces it.
TEST(CaptureDevicesTest, SameMediaTypeIsNotRebuilt)
{
    PulseAudioServer server;
    ASSERT_TRUE(server.ready()) << server.log().toStdString();
    const auto devices = CaptureDevices::make(CaptureMediaType::audio());
    ASSERT_EQ(devices->devices().size(), 1U);

    // From here on a new discovery would find no sound server.
    ScopedPulseServer nowhere("unix:/nonexistent/corvane/native");
    EXPECT_EQ(devices->update(CaptureMediaType::audio()).size(), 1U);
    EXPECT_EQ(CaptureDevices::sharedDevices(CaptureMediaType::audio()).size(), 0U);

    devices->update(CaptureMediaType::muxed());
    EXPECT_TRUE(devices->devices().empty());
    EXPECT_TRUE(devices->update(CaptureMediaType::audio()).empty());
    EXPECT_EQ(devices->devicesMediaType(), CaptureMediaType::audio());
}

} // namespace
} // namespace corvane
