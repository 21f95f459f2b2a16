#pragma once

#include "platform/media/SampleBuffer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace corvane {

// A camera or a microphone as the system lists it: what a person sees (the name) and what an
// input needs to open it.
struct CaptureDevice {
    // Stable for one device across plugs and restarts: a camera's bus, a PulseAudio source name.
    std::string uniqueID;
    std::string localizedName;
    // What the device delivers: video for cameras, audio for microphones.
    std::vector<MediaType> mediaTypes;
    // The V4L2 device node of a camera ("/dev/video0"); empty for microphones.
    std::string devicePath;
    // The PulseAudio source of a microphone; empty for cameras.
    std::string sourceName;

    bool hasMediaType(MediaType type) const { return std::ranges::find(mediaTypes, type) != mediaTypes.end(); }
    bool operator==(const CaptureDevice&) const = default;
};

} // namespace corvane
