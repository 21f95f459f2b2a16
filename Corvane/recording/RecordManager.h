#pragma once

// What the editor needs of the recorder. The recording issue puts the real one behind it.

#include "Corvane/recording/RecordError.h"
#include "CorvaneCore/capture/AssetType.h"
#include "CorvaneCore/capture/CapturedAssetInfo.h"

#include <QRect>

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <vector>

namespace corvane {

class RecordManager;

class RecordManagerDelegate {
public:
    virtual ~RecordManagerDelegate() = default;
    // A recording ended; its files are in the manager's assets. Main thread.
    virtual void recordManagerDidFinish(RecordManager& manager) = 0;
};

class RecordManager {
public:
    // Bit 0: show the record window and wait for its Record button.
    enum Option : unsigned { showRecordWindow = 1 };
    using Assets = std::map<AssetType, CapturedAssetInfo>;

    virtual ~RecordManager() = default;

    RecordManagerDelegate* delegate = nullptr;

    // Prepares a recording of the asset types (in their order) and, with option bit 0, shows
    // the record window.
    virtual std::expected<void, RecordError> start(const std::vector<AssetType>& assetTypes, unsigned options) = 0;
    // Records one window after the user confirmed; false when the user declined.
    virtual std::expected<bool, RecordError> record(std::uint32_t windowId, bool withComments) = 0;
    // Records a display (a RandR output), cropped to the rectangle (display coordinates, y down).
    virtual std::expected<void, RecordError> record(std::uint32_t displayId, const std::optional<QRect>& cropRect,
                                                    bool withComments) = 0;
    // What the last recording left; none before one ended.
    virtual const std::optional<Assets>& assets() const = 0;
};

} // namespace corvane
