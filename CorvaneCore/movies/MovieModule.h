#pragma once

// Movies are a module of their own. Capture, composition, animated exports and face detection,
// with FFmpeg, PulseAudio, OpenCV's detectors and the X server's capture extensions under them,
// are built into libCorvaneMovies.so, which neither program links: a still never waits for the
// hundreds of libraries they bring. The first caller that needs a movie, a recording, a camera or
// an animated export opens the module through movieModule(); it then stays loaded.
//
// Everything the programs reach in the module goes through this interface and the interfaces it
// hands out, so that the programs hold no link to the module's own code.

#include "CorvaneCore/capture/CapturePhotoInterface.h"
#include "CorvaneCore/capture/CaptureStreamInterface.h"
#include "CorvaneCore/composition/ExportJobExporter.h"
#include "CorvaneCore/movies/MovieModuleError.h"
#include "CorvaneCore/movies/MoviePlayerEngine.h"
#include "CorvaneCore/snapshot/AnimatedSnapshotFactoryInterface.h"
#include "CorvaneCore/snapshot/MovieCompositorInterface.h"

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class MovieModule {
public:
    virtual ~MovieModule() = default;

    // A movie compositor; previews (the editor, thumbnails) halve large render sizes.
    virtual std::unique_ptr<MovieCompositorInterface> makeMovieCompositor(bool previewMode) const = 0;
    // The editor's movie player engine, playing against `clock` (none: the engine's own: the
    // sound's position while sound plays, else the steady clock). GUI thread.
    virtual std::unique_ptr<MoviePlayerEngine>
    makeMoviePlayerEngine(std::shared_ptr<MoviePlayerClock> clock = nullptr) const = 0;
    // Waits until the players that have gone have stopped drawing, at most `limit`: whether they
    // all have. Their last frames end off the GUI thread; the program's end waits for them here,
    // before the objects they may still use go.
    virtual bool waitForEndedPlayers(std::chrono::milliseconds limit) const = 0;
    // The frame sequences of animated exports of one look.
    virtual std::shared_ptr<AnimatedSnapshotFactoryInterface>
    makeAnimatedSnapshotFactory(std::shared_ptr<const StillRenderer> renderer, const SnapshotAttributes& attributes,
                                const AnimationAttributes& animationAttributes) const = 0;
    // The exporter of one export job of a document's content in its looks, as a file of the
    // format at the pixel size (0 x 0 for the composition's own size).
    virtual std::shared_ptr<ExportJobExporter>
    makeExportJobExporter(SnapshotContent content, SnapshotAttributes snapshotAttributes,
                          AnimationAttributes animationAttributes, MovieAttributes movieAttributes,
                          SnapshotFormat format, wren::Size size) const = 0;

    // What a media file holds as its container tells it, nothing decoded: whether it has a video
    // track and a sound track. None when no media can be read from it. Any thread.
    struct MediaTracks {
        bool video = false;
        bool audio = false;
    };
    virtual std::optional<MediaTracks> mediaTracks(const std::filesystem::path& file) const = 0;
    // The recording's files opened for a compositor's updateWithAssets(), a file that cannot be opened
    // included as such. Any thread: the editor opens a movie away from the GUI thread.
    virtual std::shared_ptr<const MovieOpenedAssets> openMovieAssets(const MovieContent& content) const
    {
        (void)content;
        return nullptr;
    }

    // The unique identifier of the camera of that name among the capture devices; none when no
    // such camera is connected.
    virtual std::optional<std::string> cameraWithLocalizedName(std::string_view localizedName) const = 0;
    // The names of the devices a snapshot can be taken from as from a screen (phones and tablets
    // of the muxed media type; none on Linux). The shared device list is switched to that type.
    // Any thread.
    virtual std::vector<std::string> snapshotDeviceNames() const = 0;
    // Takes one still from the camera of that identifier.
    virtual std::unique_ptr<CapturePhotoInterface> makeCapturePhoto(std::string deviceId) const = 0;
    // Called at the start of every new recording (see CMIOUtils).
    virtual void enableScreenCaptureDevicesIfNeeded() const = 0;

    // What stands in for the microphone and camera permissions here: a sound server with a source
    // to record from; camera nodes the user may open (or no camera at all). Probed on each call.
    virtual bool microphoneAvailable() const = 0;
    virtual bool cameraAvailable() const = 0;

    // A recording of those devices, not prepared yet.
    virtual std::shared_ptr<CaptureStreamInterface> makeCaptureStream(const CaptureStreamDevices& devices) const = 0;
    // A list of the devices of one media type, kept current.
    virtual std::unique_ptr<CaptureDeviceListInterface> makeCaptureDevices(const CaptureMediaType& mediaType) const = 0;
};

// The module, opened on the first call from beside the programs' own libraries, or the reason it
// cannot be; both are kept for the rest of the run. Thread-safe.
std::expected<const MovieModule*, MovieModuleError> movieModule();
// The module when movieModule() has opened it, else none; it never opens the module.
const MovieModule* movieModuleIfOpened();
// Opens the module at a path; for tests of the loader.
std::expected<const MovieModule*, MovieModuleError> loadMovieModule(const std::filesystem::path& path);
// The path movieModule() opens.
std::filesystem::path movieModulePath();

// The animated snapshot factories of the module, each logging and giving none when the module
// cannot be loaded.
AnimatedSnapshotFactoryMaker movieModuleAnimatedSnapshotFactoryMaker();
// The export jobs' exporters of the module; none, logged, when the module cannot be loaded.
ExportJobExporterFactory movieModuleExportJobExporterFactory();

// The name of the function of the module that hands out its MovieModule.
inline constexpr const char* movieModuleEntryName = "corvaneMovieModule";
using MovieModuleEntry = const MovieModule* (*)();

} // namespace corvane
