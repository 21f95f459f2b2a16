#pragma once

#include "platform/media/AssetWriterSettings.h"
#include "platform/media/EncodedOutput.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/SampleEncoder.h"
#include "platform/media/YuvFrameConverter.h"

#include <cstdint>
#include <filesystem>

namespace corvane {

// The video input of an asset writer: frames of any pixel format, converted to yuv420p and
// encoded H.264 into a QuickTime movie whose track counts in 1/600 s. The movie is written in
// fragments as it goes (see RecordingFragments.h); the asset writer makes it regular at its end.
//
// Timing: a frame is placed at its presentation time less the session start and lasts until the
// next frame, so each frame is held back until the next arrives. A frame that begins before the
// session start but lasts past it is shown from the start; frames that end before the start or
// begin at or after the end are dropped, and the frame before the end lasts until it. Without
// an end the last frame lasts its own duration (or the interval before it). Frames that land on
// the same tick keep only the later one.
//
// Key frames: one at least every two seconds of the take, so that a seek into it decodes little.
//
// Size: the settings' size, or the first frame's; frames of another size are scaled to it. An
// odd side is padded to even by repeating the last column or row.
class VideoSampleEncoder final : public SampleEncoder {
public:
    static constexpr std::int32_t timeScale = 600;

    VideoSampleEncoder(std::filesystem::path file, const AssetWriterSettings& settings);
    ~VideoSampleEncoder() override;

    std::expected<void, MediaWriterError> start() override;
    std::expected<void, MediaWriterError> add(const SampleBuffer& sample, const SessionWindow& session) override;
    std::expected<void, MediaWriterError> finish(const SessionWindow& session) override;

private:
    std::expected<void, MediaWriterError> open(int width, int height);
    // Encodes the held frame over [its time, until), clipped to the session.
    std::expected<void, MediaWriterError> encodeHeld(std::int64_t until, const SessionWindow& session);
    std::filesystem::path file_;
    AssetWriterSettings settings_;
    EncodedOutput output_;
    YuvFrameConverter converter_;
    SampleBuffer held_;
    std::int64_t heldPts_ = 0;
    std::int64_t lastPts_ = -1;      // of the last encoded frame
    std::int64_t lastInterval_ = 0;  // between the last two frames offered
    std::int64_t lastKeyPts_ = -1;   // of the last frame encoded as a key frame on purpose
};

} // namespace corvane
