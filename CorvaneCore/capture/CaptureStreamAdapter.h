#pragma once

#include "CorvaneCore/capture/CaptureStreamInterface.h"

#include <memory>

namespace corvane {

// The module's stream and device lists behind the recorder's interfaces.
std::shared_ptr<CaptureStreamInterface> makeCaptureStreamAdapter(const CaptureStreamDevices& devices);
std::unique_ptr<CaptureDeviceListInterface> makeCaptureDeviceListAdapter(const CaptureMediaType& mediaType);

} // namespace corvane
