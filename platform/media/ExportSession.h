#pragma once

#include "platform/media/AudioMix.h"
#include "platform/media/CompositionExport.h"
#include "platform/media/ExportPreset.h"
#include "platform/media/ExportSessionError.h"
#include "platform/media/MediaComposition.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/VideoComposition.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class SerialQueue;

// Exports a composition into a movie file in the background: every frame drawn through the video
// composition's compositor and the audio mixed as the audio mix says (see CompositionExport for
// the encoding), into a QuickTime or MPEG-4 file.
//
// Order of use: make it, set the output file and the options, then exportAsynchronously once. The
// settings are read when the export starts; later changes have no effect. status, progress,
// error and cancelExport may be used from any thread.
//
// The export runs on the session's own thread; the completion runs there once, when the file is
// whole and closed (completed) or the export has failed or was cancelled. A failed or cancelled
// export removes what it wrote. The session never writes over a file: an output path that is
// taken fails the export and leaves that file alone. A session dropped while it exports cancels
// the export and waits for it to end (at once when dropped from its own completion).
class ExportSession {
public:
    enum class Status { unknown, waiting, exporting, completed, failed, cancelled };

    ExportSession(std::shared_ptr<const MediaComposition> asset, ExportPreset preset);
    ~ExportSession();
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    const std::shared_ptr<const MediaComposition>& asset() const { return asset_; }
    ExportPreset presetName() const { return settings_.preset; }

    const std::filesystem::path& outputURL() const { return settings_.file; }
    void setOutputURL(std::filesystem::path file) { settings_.file = std::move(file); }
    MovieContainer outputFileType() const { return settings_.container; }
    void setOutputFileType(MovieContainer type) { settings_.container = type; }
    const std::optional<VideoComposition>& videoComposition() const { return settings_.videoComposition; }
    void setVideoComposition(std::optional<VideoComposition> videoComposition)
    {
        settings_.videoComposition = std::move(videoComposition);
    }
    const std::optional<AudioMix>& audioMix() const { return settings_.audioMix; }
    void setAudioMix(std::optional<AudioMix> audioMix) { settings_.audioMix = std::move(audioMix); }
    // The movie header before the media data, so that players start before the whole file is in.
    bool shouldOptimizeForNetworkUse() const { return settings_.fastStart; }
    void setShouldOptimizeForNetworkUse(bool optimize) { settings_.fastStart = optimize; }
    // A target for the video's rate control in bits per second; 0 (the default): constant quality.
    // The encoder aims at it over the movie; no frame is cut or dropped to meet it.
    std::int64_t videoBitRate() const { return settings_.videoBitRate; }
    void setVideoBitRate(std::int64_t bitsPerSecond) { settings_.videoBitRate = bitsPerSecond; }

    // Starts the export. Only the first call exports; the completion of a later call runs after
    // that export's, changing nothing.
    void exportAsynchronously(std::function<void()> completion);
    // Stops a waiting or running export, which then ends cancelled; no effect once it has ended.
    void cancelExport();

    Status status() const;
    // The fraction done, from 0 to 1.
    float progress() const;
    // Why the export failed; none otherwise.
    std::optional<ExportSessionError> error() const;

private:
    struct Core;

    std::shared_ptr<const MediaComposition> asset_;
    CompositionExportSettings settings_;
    std::shared_ptr<Core> core_;
    std::unique_ptr<SerialQueue> queue_; // last: dropped first, waiting for the export
};

} // namespace corvane
