#pragma once

namespace corvane {

enum class AssetFileType { quickTimeMovie, appleM4A };

// The output settings of an asset writer's input.
struct AssetWriterSettings {
    enum class Codec { h264, aac };
    Codec codec = Codec::h264;
    int width = 0, height = 0;               // video: the encoded size (0 = the first frame's)
    int channels = 0; double sampleRate = 0; // audio: 0 = mono, 44100 Hz
    bool operator==(const AssetWriterSettings&) const = default;
};

} // namespace corvane
