/*
 * Works out from the values passed in what a recording may use: permissions filter the asset
 * types, stored names and defaults choose the devices, a changed list is weighed against the
 * current choice, and rectangles become crops. Nothing is applied here: the functions return a
 * value, an empty optional, an outcome or an error, and the caller acts on it. First choices go by
 * name, since that is what is stored; later checks of a device go by its unique id.
 */
#include "Corvane/recording/RecordDeviceRules.h"

#include <algorithm>

namespace corvane {

using Permission = PermissionManager::Permission;

const std::vector<AssetPermissionRequirement>& assetPermissionRequirements()
{
    static const std::vector<AssetPermissionRequirement> table{
        {AssetType::mainVideo, {Permission::screenCapture, Permission::videoCapture}, false},
        {AssetType::audioComment, {Permission::audioCapture}, false},
        {AssetType::videoComment, {Permission::audioCapture, Permission::videoCapture}, true},
    };
    return table;
}

namespace {

bool isAuthorized(const PermissionManager::Statuses& statuses, Permission permission)
{
    const auto found = statuses.find(permission);
    return found != statuses.end() && found->second == PermissionManager::AuthorizationStatus::authorized;
}

// With only audioCapture granted, audioComment passes, videoComment fails because it needs both of
// its permissions, and mainVideo fails because neither of its two is there.
bool requirementMet(const AssetPermissionRequirement& row, const PermissionManager::Statuses& statuses)
{
    const auto granted = [&](Permission permission) { return isAuthorized(statuses, permission); };
    return row.allPermissionsNeeded ? std::ranges::all_of(row.permissions, granted)
                                    : std::ranges::any_of(row.permissions, granted);
}

// A device is the same by its id alone, so a changed name does not matter. The index check comes
// first because std::get throws when the other variant holds the other kind.
bool sameSource(const MainVideoSource& a, const MainVideoSource& b)
{
    if (a.index() != b.index()) return false;
    if (const auto* device = std::get_if<CaptureDevice>(&a)) return device->uniqueID == std::get<CaptureDevice>(b).uniqueID;
    return std::get<ScreenRecordSource>(a) == std::get<ScreenRecordSource>(b);
}

// Turns y down into y up within the given height: y 100 and height 200 in 1080 become y 780, the
// distance from the bottom edge to the rectangle's lower side.
QRectF bottomLeftIn(const QRect& rect, int height)
{
    return QRectF(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
}

} // namespace

std::vector<AssetType> removeUnauthorizedAssetTypes(std::vector<AssetType> assetTypes,
                                                    const PermissionManager::Statuses& statuses)
{
    for (const AssetPermissionRequirement& row : assetPermissionRequirements()) {
        if (std::ranges::find(assetTypes, row.assetType) == assetTypes.end() || requirementMet(row, statuses)) continue;
        // Removes each occurrence, so a type that was asked for twice goes altogether.
        std::erase(assetTypes, row.assetType);
    }
    return assetTypes;
}

std::vector<MainVideoSource> combinedVideoSources(const std::vector<CaptureDevice>& muxedDevices,
                                                  const std::vector<ScreenRecordSource>& screens)
{
    // The order counts: repickMainVideo() falls back to the front of this list, so a muxed device
    // is taken before a screen.
    std::vector<MainVideoSource> combined(muxedDevices.begin(), muxedDevices.end());
    combined.insert(combined.end(), screens.begin(), screens.end());
    return combined;
}

std::optional<MainVideoSource> defaultMainVideoSource(const QString& lastName, const std::vector<MainVideoSource>& combined,
                                                      const std::vector<CaptureDevice>& muxedDevices,
                                                      const std::optional<ScreenRecordSource>& mainScreen)
{
    // Where two sources share the name, the earlier one in the list wins.
    const auto named = std::ranges::find_if(combined, [&](const MainVideoSource& source) { return localizedName(source) == lastName; });
    if (named != combined.end()) return *named;
    if (!muxedDevices.empty()) return muxedDevices.front();
    if (mainScreen) return *mainScreen;
    return std::nullopt;
}

std::optional<CaptureDevice> lastCommentDevice(const QString& lastName,
                                               const std::optional<std::vector<CaptureDevice>>& devices)
{
    // An empty name gives nothing rather than the first device, which leaves
    // defaultCommentDevice() free to use the system default.
    if (lastName.isEmpty() || !devices) return std::nullopt;
    const std::string name = lastName.toStdString();
    const auto named = std::ranges::find(*devices, name, &CaptureDevice::localizedName);
    if (named != devices->end()) return *named;
    if (!devices->empty()) return devices->front();
    return std::nullopt;
}

std::optional<CaptureDevice> defaultCommentDevice(const QString& lastName,
                                                  const std::optional<std::vector<CaptureDevice>>& devices,
                                                  const std::optional<CaptureDevice>& systemDefault)
{
    // A stored name that is no longer listed already yields the list's first device here, so the
    // system default is reached only without a stored name or with an empty list.
    if (auto last = lastCommentDevice(lastName, devices)) return last;
    if (!devices) return std::nullopt;
    if (systemDefault) return systemDefault;
    if (!devices->empty()) return devices->front();
    return std::nullopt;
}

bool isOffered(const MainVideoSource& source, const std::vector<MainVideoSource>& combined)
{
    // Screens are matched by output and area only: a change in another field, such as displaySize,
    // does not make one count as gone.
    return std::ranges::any_of(combined, [&](const MainVideoSource& offered) {
        if (offered.index() != source.index()) return false;
        if (const auto* device = std::get_if<CaptureDevice>(&source))
            return device->uniqueID == std::get<CaptureDevice>(offered).uniqueID;
        const auto& screen = std::get<ScreenRecordSource>(source);
        const auto& other = std::get<ScreenRecordSource>(offered);
        return screen.displayId == other.displayId && screen.area == other.area;
    });
}

DeviceRepick<MainVideoSource> repickMainVideo(const std::optional<MainVideoSource>& chosen,
                                              const std::vector<MainVideoSource>& combined, bool mainVideoRequested,
                                              bool recording)
{
    using Outcome = DeviceRepick<MainVideoSource>::Outcome;
    // A comment request records no main video: its stored choice is only kept for later.
    if (!chosen || !mainVideoRequested) return {};
    // An empty result stands for Outcome::keep without a source.
    if (std::ranges::any_of(combined, [&](const MainVideoSource& source) { return sameSource(source, *chosen); })) return {};
    // Tested before the list is looked at, so a running take is stopped even when another source
    // could replace the lost one.
    if (recording) return {Outcome::stopTake, std::nullopt};
    if (combined.empty()) return {Outcome::giveUp, std::nullopt};
    return {Outcome::replace, combined.front()};
}

DeviceRepick<CaptureDevice> repickCommentDevice(const std::optional<CaptureDevice>& chosen,
                                                const std::vector<CaptureDevice>& devices, bool recording)
{
    using Outcome = DeviceRepick<CaptureDevice>::Outcome;
    if (!chosen || std::ranges::find(devices, chosen->uniqueID, &CaptureDevice::uniqueID) != devices.end()) return {};
    if (recording) return {Outcome::stopTake, std::nullopt};
    // A recording can do without a comment device, so an empty list clears the choice here, where
    // repickMainVideo() gives up.
    if (devices.empty()) return {Outcome::replace, std::nullopt};
    return {Outcome::replace, devices.front()};
}

// For a display at (1920, 0) of 1920 by 1080, a window at (1900, 100) of 200 by 300 is cut to
// (1920, 100) and 180 by 300, moved to the local (0, 100), then flipped to (0, 680). The cut comes
// first, while both rectangles are still global.
std::expected<QRectF, RecordError> windowCropRect(const QRect& windowBounds, const QRect& displayBounds)
{
    const QRect visible = windowBounds.intersected(displayBounds);
    if (visible.isEmpty()) return std::unexpected(RecordError::internalError("cannot get window informations"));
    return bottomLeftIn(visible.translated(-displayBounds.topLeft()), displayBounds.height());
}

std::expected<QRectF, RecordError> displayCropRect(const QRect& crop, const QSize& displaySize)
{
    if (displaySize.isEmpty()) return QRectF(crop);
    // No flip is needed, as the crop already has its origin at the bottom left. At 1920 by 1080, a
    // crop at (1800, 0) of 400 by 300 keeps a width of 120.
    const QRect visible = crop.intersected(QRect(QPoint(0, 0), displaySize));
    if (visible.isEmpty()) return std::unexpected(RecordError::internalError("the area lies outside its display"));
    return QRectF(visible);
}

std::optional<QRectF> screenAreaCropRect(const ScreenRecordSource& screen)
{
    if (!screen.area) return std::nullopt;
    // displaySize must hold the output's full height in the area's units: an area at y 0 and 1080
    // high in an output 1440 high gets y 360.
    return bottomLeftIn(*screen.area, screen.displaySize.height());
}

} // namespace corvane
