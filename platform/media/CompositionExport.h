#pragma once

#include "platform/media/AudioMix.h"
#include "platform/media/CompositionAudioMixer.h"
#include "platform/media/CompositionFrameRenderer.h"
#include "platform/media/EncodedOutput.h"
#include "platform/media/ExportPreset.h"
#include "platform/media/ExportSessionError.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/SessionWindow.h"
#include "platform/media/VideoComposition.h"
#include "platform/media/YuvFrameConverter.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace corvane {

class AudioSampleEncoder;

// What an export writes, and how.
struct CompositionExportSettings {
    std::filesystem::path file;
    MovieContainer container = MovieContainer::quickTime;
    ExportPreset preset = ExportPreset::highestQuality;
    std::optional<VideoComposition> videoComposition;
    std::optional<AudioMix> audioMix;
    bool fastStart = false;       // the movie header before the media data
    std::int64_t videoBitRate = 0; // a target for the video's rate control (bits per second); 0: constant quality
};

// Encodes a composition into an H.264/AAC movie on the calling thread.
//
// Video: one frame every frame duration of the video composition (30 a second without one) from
// time zero while it is before the composition's end, each drawn through the composition's
// compositor (see CompositionFrameRenderer; without a compositor the first video track's frame,
// black where it has none), scaled to the preset's size and encoded with libx264; the last frame
// lasts until the end. Several frames are in flight to the compositor at once and are written
// in order; the source frames of the next one are decoded on a thread of their own while the
// frame before is encoded. Audio: the mix of every audio track (see CompositionAudioMixer),
// 48 kHz stereo AAC, interleaved with the video; no audio track, no audio stream.
//
// The file is whole and closed when run succeeds; otherwise what was written is left for the
// caller to remove.
class CompositionExport {
public:
    static constexpr int audioSampleRate = 48000;
    static constexpr int audioChannels = 2;

    CompositionExport(std::shared_ptr<const MediaComposition> composition, CompositionExportSettings settings);
    ~CompositionExport();
    CompositionExport(const CompositionExport&) = delete;
    CompositionExport& operator=(const CompositionExport&) = delete;

    // The compositor that draws the frames, made with the export; another thread may cancel its
    // pending requests to stop a run sooner. None without a custom compositor.
    std::shared_ptr<VideoCompositor> compositor() const { return renderer_.compositor(); }

    // Checks `cancelled` between frames and reports the fraction done after each. True once the
    // file is whole and closed; false when it stopped because `cancelled` was set.
    std::expected<bool, ExportSessionError> run(const std::atomic<bool>& cancelled,
                                                const std::function<void(float)>& progress);

private:
    using Failure = std::unexpected<ExportSessionError>;

    std::expected<void, ExportSessionError> check();
    std::expected<bool, ExportSessionError> runVideo(const std::atomic<bool>& cancelled,
                                                     const std::function<void(float)>& progress);
    std::expected<bool, ExportSessionError> runAudioOnly(const std::atomic<bool>& cancelled,
                                                         const std::function<void(float)>& progress);
    // Hands the renderer the next frame on a thread of its own, so that its source frames decode
    // while this thread encodes the frame before; one at a time, so the renderer has one user.
    void startAhead();
    // The frame that startAhead handed over, once handed, to the frames in flight.
    void collectStarted();
    // Lets every frame in flight end, so that no request refers to this export any more.
    void stopFrames();
    std::expected<void, ExportSessionError> open(QSize videoSize);
    std::expected<void, ExportSessionError> openAudio();
    // The oldest frame in flight, once drawn; null where the first video track shows nothing.
    std::expected<SharedFrame, ExportSessionError> nextFrame();
    QSize videoSize(const SharedFrame& firstFrame) const;
    // Black at the video size, for the stretches without video.
    const AVFrame* blackFrame();
    std::expected<void, ExportSessionError> encodeFrame(const AVFrame& frame, std::int64_t index);
    // Encodes the mix up to `end` (in samples).
    std::expected<void, ExportSessionError> encodeAudio(std::int64_t end);
    std::expected<void, ExportSessionError> finish();
    RationalTime frameTime(std::int64_t index) const;

    std::shared_ptr<const MediaComposition> composition_;
    CompositionExportSettings settings_;
    CompositionFrameRenderer renderer_;
    CompositionAudioMixer mixer_;
    bool hasVideo_ = false;
    RationalTime duration_;
    std::int32_t timeScale_ = 600;   // of the video track
    std::int64_t frameTicks_ = 0;    // one frame duration in the time scale
    std::int64_t durationTicks_ = 0; // the composition's duration in the time scale
    std::int64_t frameCount_ = 0;
    std::int64_t audioSamples_ = 0;  // the composition's duration in audio samples
    std::int64_t audioWritten_ = 0;
    std::deque<std::future<CompositionFrameRenderer::FrameResult>> inFlight_;
    std::future<std::future<CompositionFrameRenderer::FrameResult>> starting_; // of startAhead
    std::int64_t started_ = 0; // frames handed to the renderer
    EncodedOutput output_;
    int audioStream_ = -1;
    std::unique_ptr<AudioSampleEncoder> audio_;
    SessionWindow audioWindow_;
    YuvFrameConverter converter_;
    ffmpeg::FramePtr black_;
};

} // namespace corvane
