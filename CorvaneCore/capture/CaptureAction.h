#pragma once

#include "CorvaneCore/capture/AssetType.h"
#include "CorvaneCore/capture/CapturedAssetInfo.h"

#include <map>

namespace corvane {

// What a capture stream reports to its action handler, at most once per kind between resets.
enum class CaptureAction { prepareStarted = 0, prepareEnded = 1, startRecording = 2, stopRecording = 3, cancelRecording = 4, willStopRecording = 5 };

using CapturedAssets = std::map<AssetType, CapturedAssetInfo>;

} // namespace corvane
