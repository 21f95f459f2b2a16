#pragma once

#include "platform/capture/CaptureInputError.h"
#include "platform/media/SampleBuffer.h"

#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace corvane {

// A source of samples: a screen, a camera or a microphone. A started input delivers its samples
// on a thread of its own, stamped on the capture clock, until stop() returns; it never blocks
// on a slow consumer (a consumer that cannot keep up drops samples itself).
class CaptureInput {
public:
    using SampleHandler = std::function<void(SampleBuffer)>;

    virtual ~CaptureInput() = default;

    // Stable identity of the device behind the input (a device node, a PulseAudio source name,
    // "screen:<display id>").
    virtual std::string uniqueID() const = 0;
    // The media types of the input's ports, in order: one port per type it delivers.
    virtual std::vector<MediaType> ports() const = 0;

    virtual std::expected<void, CaptureInputError> start(SampleHandler handler) = 0;
    // Stops delivering; no handler call follows its return. Stopping a stopped input does nothing.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace corvane
