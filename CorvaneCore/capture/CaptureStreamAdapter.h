#pragma once

#include "CorvaneCore/capture/CaptureStream.h"
#include "CorvaneCore/capture/CaptureStreamInterface.h"

#include <memory>

namespace corvane {

// The module's stream and device lists behind the recorder's interfaces.
std::shared_ptr<CaptureStreamInterface> makeCaptureStreamAdapter(const CaptureStreamDevices& devices);
// The same over services of the caller's (a benchmark that watches the writers).
std::shared_ptr<CaptureStreamInterface> makeCaptureStreamAdapter(const CaptureStreamDevices& devices,
                                                                 CaptureStreamServices services);
std::unique_ptr<CaptureDeviceListInterface> makeCaptureDeviceListAdapter(const CaptureMediaType& mediaType);

} // namespace corvane
