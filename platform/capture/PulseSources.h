#pragma once

#include "platform/capture/CaptureDevice.h"

#include <chrono>
#include <string>
#include <vector>

namespace corvane {

// The PulseAudio sources as microphones, in the server's order, monitors of sinks included, and
// the server's default source. Without a server (or one that does not answer in time) the list
// is empty.
struct PulseSources {
    std::vector<CaptureDevice> microphones;
    std::string defaultSourceName;
};

inline constexpr std::chrono::milliseconds pulseServerTimeout{2000};

PulseSources listPulseSources(std::chrono::milliseconds timeout = pulseServerTimeout);

// Whether a sound server answers with at least one source to record from.
bool hasPulseSources(std::chrono::milliseconds timeout = pulseServerTimeout);

} // namespace corvane
