// The movie module's side of MovieModule.h: built into libCorvaneMovies.so with the code it hands out.

#include "CorvaneCore/movies/MovieModule.h"

#include "CorvaneCore/capture/CMIOUtils.h"
#include "CorvaneCore/capture/CaptureDevices.h"
#include "CorvaneCore/capture/CapturePhoto.h"
#include "CorvaneCore/capture/CaptureStreamAdapter.h"
#include "CorvaneCore/composition/CompositorPlayerEngine.h"
#include "CorvaneCore/composition/MovieCompositor.h"
#include "CorvaneCore/composition/OpenedMovieAssets.h"
#include "CorvaneCore/composition/SnapshotExportJobExporter.h"
#include "CorvaneCore/snapshot/AnimatedSnapshotFactory.h"
#include "commons/logging/AppLogger.h"
#include "platform/capture/CameraNodes.h"
#include "platform/capture/CameraStandIn.h"
#include "platform/capture/PulseSources.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MediaLibraries.h"
#include "platform/media/PlayerFrameWorker.h"
#include "platform/system/FreedMemoryReturn.h"

#include <mutex>

namespace corvane {
namespace {

class MovieModuleImplementation final : public MovieModule {
public:
    std::unique_ptr<MovieCompositorInterface> makeMovieCompositor(bool previewMode) const override
    {
        return std::make_unique<MovieCompositor>(previewMode);
    }

    std::unique_ptr<MoviePlayerEngine> makeMoviePlayerEngine(std::shared_ptr<MoviePlayerClock> clock) const override
    {
        return std::make_unique<CompositorPlayerEngine>(std::move(clock));
    }

    bool waitForEndedPlayers(std::chrono::milliseconds limit) const override
    {
        return PlayerFrameWorker::waitForRetiredWorkers(limit);
    }

    std::optional<MediaTracks> mediaTracks(const std::filesystem::path& file) const override
    {
        const auto asset = MediaAsset::open(file);
        if (!asset) return std::nullopt;
        return MediaTracks{!(*asset)->tracks(MediaType::video).empty(), !(*asset)->tracks(MediaType::audio).empty()};
    }

    std::shared_ptr<const MovieOpenedAssets> openMovieAssets(const MovieContent& content) const override
    {
        return OpenedMovieAssets::open(content);
    }

    std::shared_ptr<AnimatedSnapshotFactoryInterface>
    makeAnimatedSnapshotFactory(std::shared_ptr<const StillRenderer> renderer, const SnapshotAttributes& attributes,
                                const AnimationAttributes& animationAttributes) const override
    {
        return std::make_shared<AnimatedSnapshotFactory>(std::move(renderer), attributes, animationAttributes);
    }

    std::shared_ptr<ExportJobExporter> makeExportJobExporter(SnapshotContent content, SnapshotAttributes snapshotAttributes,
                                                             AnimationAttributes animationAttributes,
                                                             MovieAttributes movieAttributes, SnapshotFormat format,
                                                             wren::Size size) const override
    {
        return std::make_shared<SnapshotExportJobExporter>(std::make_unique<SnapshotExporter>(
            std::move(content), std::move(snapshotAttributes), animationAttributes, std::move(movieAttributes), format,
            size));
    }

    std::optional<std::string> cameraWithLocalizedName(std::string_view localizedName) const override
    {
        const std::lock_guard lock(sharedDevicesMutex_);
        const auto device = CaptureDevices::shared().deviceWithLocalizedName(localizedName);
        if (!device) return std::nullopt;
        return device->uniqueID;
    }

    std::vector<std::string> snapshotDeviceNames() const override
    {
        // The sources menu asks from a worker thread while the editor may look a camera up.
        const std::lock_guard lock(sharedDevicesMutex_);
        std::vector<std::string> names;
        for (const CaptureDevice& device : CaptureDevices::shared().update(CaptureMediaType::muxed()))
            names.push_back(device.localizedName);
        return names;
    }

    std::unique_ptr<CapturePhotoInterface> makeCapturePhoto(std::string deviceId) const override
    {
        return std::make_unique<CapturePhoto>(std::move(deviceId));
    }

    void enableScreenCaptureDevicesIfNeeded() const override { CMIOUtils::enableScreenCaptureDevicesIfNeeded(); }

    bool microphoneAvailable() const override { return hasPulseSources(); }
    bool cameraAvailable() const override { return cameraStandIn() || cameraNodesAccessible(); }

    std::shared_ptr<CaptureStreamInterface> makeCaptureStream(const CaptureStreamDevices& devices) const override
    {
        return makeCaptureStreamAdapter(devices);
    }

    std::unique_ptr<CaptureDeviceListInterface> makeCaptureDevices(const CaptureMediaType& mediaType) const override
    {
        return makeCaptureDeviceListAdapter(mediaType);
    }

private:
    // Guards the shared device list, which switches its discovery on each update.
    mutable std::mutex sharedDevicesMutex_;
};

} // namespace
} // namespace corvane

extern "C" __attribute__((visibility("default"))) const corvane::MovieModule* corvaneMovieModule()
{
    static const corvane::MovieModuleImplementation module = [] {
        // FFmpeg would print to the terminal; its errors go to the program's log. Nothing of the
        // module has run before this first call, so no media work is under way yet.
        corvane::routeMediaLibraryErrors(&wren::AppLogger::error);
        // A movie's frames are large and made on worker threads: what a movie left behind must
        // go back to the system, not stay in those threads' heaps.
        corvane::returnFreedMemoryPromptly();
        return corvane::MovieModuleImplementation();
    }();
    return &module;
}
