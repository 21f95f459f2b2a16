#pragma once

#include "platform/capture/CaptureDevice.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace corvane {

class PulseContext;

// The capture devices of one media type, kept current: video lists the cameras (V4L2 nodes in
// /dev, watched with inotify), audio the microphones (PulseAudio sources, watched through the
// server's subscription). Other media types list nothing and never change. A machine without a
// camera or without a sound server gives an empty list, never an error. A camera stand-in named
// by the environment (CameraStandIn.h) is the only camera listed.
//
// The change handler runs on the discovery's own thread, after the list was updated, and only
// when the list did change. It must not destroy the discovery it belongs to.
class DeviceDiscovery {
public:
    using ChangeHandler = std::function<void()>;

    // Lists the devices at once (bounded: a sound server that does not answer counts as none)
    // and watches them while the discovery lives.
    explicit DeviceDiscovery(MediaType mediaType, ChangeHandler onChange = {});
    // Stops watching; no handler call follows its return.
    ~DeviceDiscovery();
    DeviceDiscovery(const DeviceDiscovery&) = delete;
    DeviceDiscovery& operator=(const DeviceDiscovery&) = delete;

    MediaType mediaType() const { return mediaType_; }
    std::vector<CaptureDevice> devices() const;

    // Asks the system now: the devices of a media type, and its default device (the first camera;
    // the sound server's default source).
    static std::vector<CaptureDevice> list(MediaType mediaType);
    static std::optional<CaptureDevice> defaultDevice(MediaType mediaType);

private:
    int openWatch();
    void watch(int watchFd);
    bool drainWatch(int watchFd) const;
    void refresh();

    const MediaType mediaType_;
    const ChangeHandler onChange_;
    mutable std::mutex mutex_;
    std::vector<CaptureDevice> devices_;
    std::unique_ptr<PulseContext> pulse_; // the subscription to source changes
    int stopFd_ = -1;
    std::thread watcher_;
};

} // namespace corvane
