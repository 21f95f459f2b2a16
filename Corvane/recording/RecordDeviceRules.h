#pragma once

// The recorder's choices as plain functions: which asset types the permissions allow, which
// devices a request records, what replaces a device that went away, and the crop of a window.

#include "Corvane/recording/PermissionManager.h"
#include "Corvane/recording/RecordError.h"
#include "Corvane/recording/RecordSources.h"
#include "CorvaneCore/capture/AssetType.h"

#include <QRect>
#include <QRectF>
#include <QString>

#include <expected>
#include <optional>
#include <vector>

namespace corvane {

struct AssetPermissionRequirement {
    AssetType assetType;
    std::vector<PermissionManager::Permission> permissions;
    bool allPermissionsNeeded; // else any one of them suffices
};

// mainVideo: screen or camera; audioComment: microphone; videoComment: microphone and camera.
const std::vector<AssetPermissionRequirement>& assetPermissionRequirements();

// The asset types whose permissions are granted, in their order; a permission missing from the
// statuses counts as refused. Types without a requirement stay.
std::vector<AssetType> removeUnauthorizedAssetTypes(std::vector<AssetType> assetTypes,
                                                    const PermissionManager::Statuses& statuses);

// The main-video sources offered: the muxed devices, then the screens.
std::vector<MainVideoSource> combinedVideoSources(const std::vector<CaptureDevice>& muxedDevices,
                                                  const std::vector<ScreenRecordSource>& screens);

// The source named lastName, else the first muxed device, else the main screen.
std::optional<MainVideoSource> defaultMainVideoSource(const QString& lastName, const std::vector<MainVideoSource>& combined,
                                                      const std::vector<CaptureDevice>& muxedDevices,
                                                      const std::optional<ScreenRecordSource>& mainScreen);

// A comment device by its stored name, else the list's first; none without a name or a list.
std::optional<CaptureDevice> lastCommentDevice(const QString& lastName,
                                               const std::optional<std::vector<CaptureDevice>>& devices);
// The stored one, else the system default, else the list's first.
std::optional<CaptureDevice> defaultCommentDevice(const QString& lastName,
                                                  const std::optional<std::vector<CaptureDevice>>& devices,
                                                  const std::optional<CaptureDevice>& systemDefault);

// Whether the source is among those offered now: a device by its id, a screen by its output and
// area. A source that went away (an output unplugged) is no choice for a new recording.
bool isOffered(const MainVideoSource& source, const std::vector<MainVideoSource>& combined);

// What to do when the list a chosen device comes from changed.
template <typename Source>
struct DeviceRepick {
    enum class Outcome {
        keep,     // nothing chosen, not asked for, or still there
        replace,  // switch to `source` (none when the list is empty)
        giveUp,   // the main video has no source left
        stopTake, // recording: end the take with what was written, never switch mid-file
    };
    Outcome outcome = Outcome::keep;
    std::optional<Source> source;
};

DeviceRepick<MainVideoSource> repickMainVideo(const std::optional<MainVideoSource>& chosen,
                                              const std::vector<MainVideoSource>& combined, bool mainVideoRequested,
                                              bool recording);
DeviceRepick<CaptureDevice> repickCommentDevice(const std::optional<CaptureDevice>& chosen,
                                                const std::vector<CaptureDevice>& devices, bool recording);

// A window's crop in its display: both rectangles y down in global coordinates; the result is
// display-local with the origin at the bottom left. The part outside the display is cut off;
// nothing left is an internalError.
std::expected<QRectF, RecordError> windowCropRect(const QRect& windowBounds, const QRect& displayBounds);
// A display-local crop (origin bottom left) cut to a display of that size; a crop outside it is
// an internalError. With no size known the crop stays as it is.
std::expected<QRectF, RecordError> displayCropRect(const QRect& crop, const QSize& displaySize);
// The crop that records a screen source: its area of the output, origin bottom left; none for a
// whole output.
std::optional<QRectF> screenAreaCropRect(const ScreenRecordSource& screen);

} // namespace corvane
