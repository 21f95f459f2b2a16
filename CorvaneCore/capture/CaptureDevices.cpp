/*
 * Keeps the capture devices of one media type and passes on notices of their changes. update()
 * replaces the discovery that devices() and both lookups read, and the discovery's callback goes
 * through devicesChanged() to the handler in place at that moment. The mutex covers the handler
 * alone, not the media type or the discovery.
 */
#include "CorvaneCore/capture/CaptureDevices.h"

#include "platform/capture/DeviceDiscovery.h"

#include <algorithm>

namespace corvane {

const CaptureMediaType& CaptureDevices::defaultMediaType()
{
    static const CaptureMediaType indefined{"indefined"};
    return indefined;
}

CaptureDevices::CaptureDevices() : devicesMediaType_(defaultMediaType()) {}

// discovery_ is the last member and so is destroyed first, while the handler and its mutex still
// exist for a late notice.
CaptureDevices::~CaptureDevices() = default;

std::unique_ptr<CaptureDevices> CaptureDevices::make(const CaptureMediaType& mediaType)
{
    auto devices = std::make_unique<CaptureDevices>();
    devices->update(mediaType);
    return devices;
}

CaptureDevices& CaptureDevices::shared()
{
    // Never deleted, so its discovery is not torn down among the static objects at process exit.
    static auto* instance = new CaptureDevices();
    return *instance;
}

std::vector<CaptureDevice> CaptureDevices::sharedDevices(const CaptureMediaType& mediaType)
{
    return shared().update(mediaType);
}

std::vector<CaptureDevice> CaptureDevices::update(const CaptureMediaType& mediaType)
{
    if (mediaType == devicesMediaType_) return devices();
    devicesMediaType_ = mediaType;
    // Dropped before the new one is made, and left empty for a type without a platform type, so
    // that the former type's devices are no longer listed.
    discovery_.reset();
    // Other types than video, audio and muxed have no devices here: no discovery, no notices.
    if (const auto platformType = mediaType.platformType())
        discovery_ = std::make_unique<DeviceDiscovery>(*platformType, [this] { devicesChanged(); });
    return devices();
}

std::vector<CaptureDevice> CaptureDevices::devices() const
{
    return discovery_ ? discovery_->devices() : std::vector<CaptureDevice>{};
}

std::optional<CaptureDevice> CaptureDevices::defaultDevice() const
{
    // Asks the system directly and not the current discovery, so the answer is not looked up in
    // devices().
    const auto platformType = devicesMediaType_.platformType();
    if (!platformType) return std::nullopt;
    return DeviceDiscovery::defaultDevice(*platformType);
}

std::optional<CaptureDevice> CaptureDevices::deviceWithUniqueID(std::string_view uniqueID) const
{
    // A named copy, since the iterator found below must not outlive the list.
    const auto all = devices();
    const auto found = std::ranges::find(all, uniqueID, &CaptureDevice::uniqueID);
    if (found == all.end()) return std::nullopt;
    return *found;
}

std::optional<CaptureDevice> CaptureDevices::deviceWithLocalizedName(std::string_view localizedName) const
{
    const auto all = devices();
    const auto found = std::ranges::find(all, localizedName, &CaptureDevice::localizedName);
    if (found == all.end()) return std::nullopt;
    return *found;
}

CaptureDevices::ChangeHandler CaptureDevices::onChanges() const
{
    std::lock_guard lock(handlerMutex_);
    return onChanges_;
}

void CaptureDevices::setOnChanges(ChangeHandler handler)
{
    std::lock_guard lock(handlerMutex_);
    onChanges_ = std::move(handler);
}

void CaptureDevices::devicesChanged()
{
    // Copied out, so that the handler may set a new handler.
    if (const auto handler = onChanges()) handler(*this);
}

} // namespace corvane
