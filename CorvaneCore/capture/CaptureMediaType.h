#pragma once

#include "platform/media/SampleBuffer.h"

#include <optional>
#include <string>

namespace corvane {

// A media type by its raw value, as capture-device lists are switched by it: video, audio and
// muxed name the platform's types; any other value names none ("indefined" is the type of a
// list not configured yet).
struct CaptureMediaType {
    std::string rawValue;

    static CaptureMediaType video() { return {"video"}; }
    static CaptureMediaType audio() { return {"audio"}; }
    static CaptureMediaType muxed() { return {"muxed"}; }

    std::optional<MediaType> platformType() const
    {
        if (rawValue == "video") return MediaType::video;
        if (rawValue == "audio") return MediaType::audio;
        if (rawValue == "muxed") return MediaType::muxed;
        return std::nullopt;
    }

    bool operator==(const CaptureMediaType&) const = default;
};

} // namespace corvane
