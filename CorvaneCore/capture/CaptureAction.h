#pragma once

#include "CorvaneCore/capture/AssetType.h"
#include "CorvaneCore/capture/CapturedAssetInfo.h"

#include <map>

namespace corvane {

// What a capture stream reports to its action handler, at most once per kind between resets.
// inputStopped: an input went silent while the recording goes on; the error says which and when.
enum class CaptureAction {
    prepareStarted = 0,
    prepareEnded = 1,
    startRecording = 2,
    stopRecording = 3,
    cancelRecording = 4,
    willStopRecording = 5,
    inputStopped = 6,
};

using CapturedAssets = std::map<AssetType, CapturedAssetInfo>;

} // namespace corvane
