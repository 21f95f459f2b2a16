#pragma once

#include "CorvaneCore/capture/CaptureMediaType.h"
#include "platform/capture/CaptureDevice.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

class DeviceDiscovery;

// The capture devices of one media type, looked up by unique identifier or by name, with a
// notice when the list changes: video lists the cameras, audio the microphones, muxed the
// phones and tablets that could be captured as screens (none on Linux).
class CaptureDevices {
public:
    using ChangeHandler = std::function<void(CaptureDevices&)>;

    // The media type of an instance not configured yet; it matches no real type, so that the
    // first update always builds a discovery.
    static const CaptureMediaType& defaultMediaType();

    CaptureDevices();
    ~CaptureDevices();
    CaptureDevices(const CaptureDevices&) = delete;
    CaptureDevices& operator=(const CaptureDevices&) = delete;

    // A new instance configured for the media type, owned by the caller.
    static std::unique_ptr<CaptureDevices> make(const CaptureMediaType& mediaType);
    // The process-wide instance, made on first use and never released.
    static CaptureDevices& shared();
    // Switches the shared instance to the media type; its devices.
    static std::vector<CaptureDevice> sharedDevices(const CaptureMediaType& mediaType);

    // Switches to a media type and gives its devices. The same media type keeps the current
    // discovery; another one replaces it (and stops its notices).
    std::vector<CaptureDevice> update(const CaptureMediaType& mediaType);

    const CaptureMediaType& devicesMediaType() const { return devicesMediaType_; }
    // In the system's order; empty without a discovery.
    std::vector<CaptureDevice> devices() const;
    // The system's default device for the media type: the first camera, the sound server's
    // default source; none for other types.
    std::optional<CaptureDevice> defaultDevice() const;
    // The first device in devices() with that unique identifier, or that name.
    std::optional<CaptureDevice> deviceWithUniqueID(std::string_view uniqueID) const;
    std::optional<CaptureDevice> deviceWithLocalizedName(std::string_view localizedName) const;

    // Called on the discovery's own thread whenever the list changes. It must not switch the
    // media type of this instance.
    ChangeHandler onChanges() const;
    void setOnChanges(ChangeHandler handler);

private:
    void devicesChanged();

    mutable std::mutex handlerMutex_;
    ChangeHandler onChanges_;
    CaptureMediaType devicesMediaType_;
    // Stands for the discovery session and its observation: both go together here.
    std::unique_ptr<DeviceDiscovery> discovery_;
};

} // namespace corvane
