#pragma once

// What the editor needs of the recorder: RecordManager, or a fake in tests.

#include "Corvane/recording/RecordError.h"
#include "CorvaneCore/capture/AssetType.h"
#include "CorvaneCore/capture/CapturedAssetInfo.h"

#include <QRect>

#include <chrono>
#include <cstdint>
#include <functional>
#include <expected>
#include <map>
#include <optional>
#include <vector>

namespace corvane {

class RecordManagerInterface;

// Told on the main thread how a recording went.
class RecordManagerDelegate {
public:
    virtual ~RecordManagerDelegate() = default;
    // The stream began writing.
    virtual void recordManagerDidStart(RecordManagerInterface& manager) = 0;
    // A recording ended; its files are in the manager's assets.
    virtual void recordManagerDidFinish(RecordManagerInterface& manager) = 0;
    // The recording was cancelled or given up; the error, when there is one, is not for the user.
    virtual void recordManagerDidCancel(RecordManagerInterface& manager, const std::optional<RecordError>& error) = 0;
};

class RecordManagerInterface {
public:
    // Bit 0: show the record window and wait for its Record button.
    enum Option : unsigned { showRecordWindow = 1 };
    using Assets = std::map<AssetType, CapturedAssetInfo>;

    virtual ~RecordManagerInterface() = default;

    RecordManagerDelegate* delegate = nullptr;

    // Prepares a recording of the asset types (in their order) and, with option bit 0, shows
    // the record window.
    virtual std::expected<void, RecordError> start(const std::vector<AssetType>& assetTypes, unsigned options) = 0;
    // Records one window after the user confirmed; false when the user declined.
    virtual std::expected<bool, RecordError> record(std::uint32_t windowId, bool withComments) = 0;
    // Records a display (a RandR output), cropped to the rectangle: display-local, origin at the
    // display's bottom-left corner, y up.
    virtual std::expected<void, RecordError> record(std::uint32_t displayId, const std::optional<QRect>& cropRect,
                                                    bool withComments) = 0;
    // What the last recording left; none before one ended.
    virtual const std::optional<Assets>& assets() const = 0;
    // When a take runs, tells the user so and where it is stopped, away from what it records, and
    // answers true; a request would be refused then. False, and nothing shown, when none runs.
    virtual bool tellTakeUnderWay() { return false; }
    // Ends a running take as its stop does; `ended` runs once it was handed over or given up, or
    // after `wait` at the latest. False (and `ended` is not kept) when no take runs.
    virtual bool endTakeBeforeQuit(std::function<void()> ended, std::chrono::milliseconds wait)
    {
        (void)ended;
        (void)wait;
        return false;
    }
};

} // namespace corvane
