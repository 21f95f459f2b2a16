/*
 * Lists cameras and microphones, and keeps one media type's list current on a watcher thread. A
 * change in the device folder or a PulseAudio source event makes the watch descriptor readable;
 * the thread then drains it, lists the devices again and calls the handler if the list differs.
 * The list is shared with callers under mutex_. A second descriptor, stopFd_, wakes the thread for
 * destruction.
 */
#include "platform/capture/DeviceDiscovery.h"

#include "platform/capture/CameraNodes.h"
#include "platform/capture/CameraStandIn.h"
#include "platform/media/PulseContext.h"
#include "platform/capture/PulseSources.h"

#include <pulse/subscribe.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstdint>

namespace corvane {
namespace {

constexpr const char* deviceFolder = "/dev";

// Runs for PulseAudio and only wakes the watcher, which does the listing. The pointer argument
// carries the descriptor's number itself, not an address. Events that merely change a source are
// ignored.
void onSourceEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t, void* userdata)
{
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (kind != PA_SUBSCRIPTION_EVENT_NEW && kind != PA_SUBSCRIPTION_EVENT_REMOVE) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(static_cast<int>(reinterpret_cast<std::intptr_t>(userdata)), &one, sizeof one);
}

} // namespace

std::vector<CaptureDevice> DeviceDiscovery::list(MediaType mediaType)
{
    switch (mediaType) {
    case MediaType::video:
        if (auto standIn = cameraStandIn()) return {std::move(*standIn)};
        return listCameraNodes(deviceFolder);
    case MediaType::audio: return listPulseSources().microphones;
    case MediaType::muxed: return {}; // phones and tablets are not capture devices on Linux
    }
    return {};
}

std::optional<CaptureDevice> DeviceDiscovery::defaultDevice(MediaType mediaType)
{
    if (mediaType == MediaType::audio) {
        const auto sources = listPulseSources();
        // The default's name may match no listed microphone; then the first one listed is taken.
        const auto found = std::ranges::find(sources.microphones, sources.defaultSourceName, &CaptureDevice::sourceName);
        if (found != sources.microphones.end()) return *found;
        if (!sources.microphones.empty()) return sources.microphones.front();
        return std::nullopt;
    }
    auto devices = list(mediaType);
    if (devices.empty()) return std::nullopt;
    return devices.front();
}

DeviceDiscovery::DeviceDiscovery(MediaType mediaType, ChangeHandler onChange)
    : mediaType_(mediaType), onChange_(std::move(onChange))
{
    // Watching starts before the first listing, so that no change falls between the two.
    const int watchFd = openWatch();
    devices_ = list(mediaType_);
    // Without a watch the first listing stays as it is and the handler is not called.
    if (watchFd < 0) return;
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0) {
        // Goes before the close, because the subscription's callback writes to this descriptor.
        pulse_.reset();
        ::close(watchFd);
        return;
    }
    // Started last, once devices_ and stopFd_ are set, since the thread uses both. The handler may
    // therefore be called before the constructor has returned.
    watcher_ = std::thread([this, watchFd] { watch(watchFd); });
}

DeviceDiscovery::~DeviceDiscovery()
{
    if (watcher_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
        watcher_.join();
    }
    // The subscription's callback writes to the watch descriptor, closed by the watcher: the
    // mainloop is stopped first.
    pulse_.reset();
    if (stopFd_ >= 0) ::close(stopFd_);
}

std::vector<CaptureDevice> DeviceDiscovery::devices() const
{
    std::lock_guard lock(mutex_);
    return devices_;
}

// A descriptor that becomes readable when the devices may have changed, or -1.
int DeviceDiscovery::openWatch()
{
    if (mediaType_ == MediaType::video) {
        const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) return -1;
        // ATTRIB as well: udev creates a node first and opens it to the user afterwards.
        if (::inotify_add_watch(fd, deviceFolder, IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO) < 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    if (mediaType_ != MediaType::audio) return -1;
    pulse_ = PulseContext::connect(pulseServerTimeout);
    if (!pulse_) return -1;
    // Non-blocking, because drainWatch() reads until nothing is left. Writes add up in the
    // counter, so three events before a read cause one new listing.
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) return -1;
    PulseContext::Lock lock(*pulse_);
    pa_context_set_subscribe_callback(pulse_->context(), &onSourceEvent, reinterpret_cast<void*>(std::intptr_t{fd}));
    // Waited for, so that a change right after the first listing is not missed.
    if (auto* operation = pa_context_subscribe(
            pulse_->context(), PA_SUBSCRIPTION_MASK_SOURCE,
            [](pa_context*, int, void* pulse) { static_cast<PulseContext*>(pulse)->signal(); }, pulse_.get())) {
        pulse_->waitUntil([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; },
                          pulseServerTimeout);
        pa_operation_unref(operation);
    }
    return fd;
}

void DeviceDiscovery::watch(int watchFd)
{
    std::array<pollfd, 2> fds{pollfd{watchFd, POLLIN, 0}, pollfd{stopFd_, POLLIN, 0}};
    while (true) {
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Stop is looked at first, so a device change pending at the same moment does not start
        // another listing.
        if (fds[1].revents != 0) break;
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;
        if ((fds[0].revents & POLLIN) && drainWatch(watchFd)) refresh();
    }
    // The callback is removed before the descriptor is closed; otherwise a later event could write
    // to a closed number or to one reused for another file.
    if (pulse_) {
        PulseContext::Lock lock(*pulse_);
        pa_context_set_subscribe_callback(pulse_->context(), nullptr, nullptr);
    }
    ::close(watchFd);
}

// Reads what is pending; whether it may concern the devices.
bool DeviceDiscovery::drainWatch(int watchFd) const
{
    alignas(inotify_event) std::array<char, 4096> buffer;
    bool relevant = false;
    while (true) {
        const auto size = ::read(watchFd, buffer.data(), buffer.size());
        if (size <= 0) break;
        if (mediaType_ != MediaType::video) {
            // An eventfd holds only a count, with no word on what changed, so any successful read
            // is reason to list again.
            relevant = true;
            continue;
        }
        for (std::size_t offset = 0; offset + sizeof(inotify_event) <= static_cast<std::size_t>(size);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            if (event->len > 0 && isVideoNodeName(event->name)) relevant = true;
            // An overflow event carries no name but means that events were lost, so a camera's may
            // be among them.
            if (event->mask & IN_Q_OVERFLOW) relevant = true;
            // Records vary in length: a 16-byte header with a 16-byte name field moves the offset
            // by 32.
            offset += sizeof(inotify_event) + event->len;
        }
    }
    return relevant;
}

void DeviceDiscovery::refresh()
{
    // Listed before taking the lock, so that devices() does not wait for the hardware or the sound
    // server.
    auto devices = list(mediaType_);
    {
        std::lock_guard lock(mutex_);
        // Many events leave the list as it was, such as a change of attributes on a known node;
        // the handler is not told of those.
        if (devices == devices_) return;
        devices_ = std::move(devices);
    }
    // Called without the lock, so the handler may call devices(). It runs on the watcher thread,
    // which the destructor joins, so it must not destroy this object.
    if (onChange_) onChange_();
}

} // namespace corvane
