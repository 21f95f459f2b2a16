// The stream's inputs, outputs, connections and files: how its sources become capture paths.

#include "CorvaneCore/capture/CaptureStream.h"
#include "CorvaneCore/capture/TakeFolder.h"

#include "CorvaneCore/capture/Metadata.h"
#include "commons/logging/AppLogger.h"
#include "platform/system/SerialQueue.h"

#include <QUuid>

#include <algorithm>

using wren::AppLogger;

namespace corvane {

namespace {
// Wrapping the code in std::unexpected lets one helper serve functions with different success
// types, since each of them converts it to its own std::expected.
std::unexpected<CorvaneErrors> failure(CorvaneErrorCode code)
{
    return std::unexpected(CorvaneErrors(code));
}

std::string uuidText()
{
    // Gives 36 upper-case characters in groups of 8-4-4-4-12, with no braces and no file
    // extension. A fresh random value on each call keeps the files of a take apart in their
    // folder.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

bool sameDevice(const std::optional<CaptureDevice>& a, const std::optional<CaptureDevice>& b)
{
    // Two absent devices count as the same and one absent device as a change. Otherwise just the
    // unique ID decides, so a device whose other fields differ is still the same device.
    if (!a || !b) return !a && !b;
    return a->uniqueID == b->uniqueID;
}

MediaType mediaTypeOf(AssetType assetType)
{
    // Everything but the audio comment maps to video, even types with no media of their own, so
    // updateCapturePath() filters with isMediaAsset() before a path is built.
    return assetType == AssetType::audioComment ? MediaType::audio : MediaType::video;
}

bool isMediaAsset(AssetType assetType)
{
    // The metadata type is left out: it has a file in the take but no input, output or connection.
    return assetType == AssetType::mainVideo || assetType == AssetType::audioComment ||
           assetType == AssetType::videoComment;
}
} // namespace

// Builds the paths from the stored sources in one go. Each update changes just the list of paths,
// and the session is configured once at the end rather than three times with half of the paths in
// place.
std::expected<void, CorvaneErrors> CaptureStream::configureCapturePaths()
{
    std::optional<CaptureDevice> camera;
    std::optional<std::uint32_t> display;
    {
        std::scoped_lock lock(lock_);
        camera = videoCaptureDevice_;
        // The display is read only when there is no camera, which is how the camera wins as main
        // video.
        if (!camera) display = screenId_;
    }
    applyCapturePathConfiguration_ = false;
    if (auto done = updateCapturePath(AssetType::mainVideo, camera, display); !done) return done;
    if (auto done = updateCapturePath(AssetType::audioComment, audioCaptureDevice(), std::nullopt); !done) return done;
    if (auto done = updateCapturePath(AssetType::videoComment, webCamCaptureDevice(), std::nullopt); !done) return done;
    // Names are given after the updates, because a path exists only once its source has been
    // added. A source that is not set has no path and is skipped.
    if (auto path = firstPath(AssetType::mainVideo)) path->name = "MainVideo";
    if (auto path = firstPath(AssetType::videoComment)) path->name = "Video Comment";
    if (auto path = firstPath(AssetType::audioComment)) path->name = "Audio Comment";
    applyCapturePathConfiguration_ = true;
    return applyConfiguration();
}

// Brings the path of one asset type in line with its wanted source. A device or display creates
// the path or swaps its input, and neither removes the path. The device is used if both are given.
// The stored source is not touched here: the setters record it after this has succeeded.
std::expected<void, CorvaneErrors> CaptureStream::updateCapturePath(AssetType assetType,
                                                                    const std::optional<CaptureDevice>& device,
                                                                    std::optional<std::uint32_t> display)
{
    if (recordingState_ == RecordingState::startRecording) return failure(CorvaneErrorCode::cannotChangeDeviceWhileRecording);
    if (!isMediaAsset(assetType)) return failure(CorvaneErrorCode::badCaptureDevice);
    // Writers opened ahead were made for the paths as they were, a path about to go included.
    discardTakeAhead();
    auto path = firstPath(assetType);
    // The metadata describes one display, so any change of main video drops it. makeScreenInput()
    // makes a new one for a display, and a camera is left with none.
    if (assetType == AssetType::mainVideo) {
        std::scoped_lock lock(lock_);
        metadata_.reset();
    }
    if (device || display) {
        std::shared_ptr<CaptureInput> input;
        if (device) {
            input = services_.makeDeviceInput ? services_.makeDeviceInput(*device) : nullptr;
            if (!input) return failure(CorvaneErrorCode::badCaptureDevice);
        } else {
            // Only the main video can come from a display; a webcam or microphone path needs a
            // device.
            if (assetType != AssetType::mainVideo) return failure(CorvaneErrorCode::badCaptureDevice);
            input = makeScreenInput(*display);
            if (!input) return failure(CorvaneErrorCode::badCaptureDevice);
        }
        // An existing path keeps its identity, output and sample delegate, and only its input side
        // changes. A new path is built when the type had none.
        if (path) {
            if (auto replaced = replaceInput(input, *path); !replaced) return std::unexpected(replaced.error());
        } else {
            auto added = addCapturePath(assetType, input);
            if (!added) return std::unexpected(added.error());
            path = *added;
        }
        // Set for a display and cleared for a camera; setCropRect() relies on it to tell the two
        // apart.
        path->displayId = device ? std::nullopt : display;
        {
            std::scoped_lock lock(lock_);
            preparingEndedCalled_ = false;
        }
        notifyPrepareStarted();
    } else if (path) {
        // Edits a copy and then publishes it through setPaths(), as the current list is held as
        // const. With no path of this type there is nothing to remove.
        Paths paths = capturePaths();
        std::erase_if(paths, [&](const auto& each) { return each->id == path->id; });
        setPaths(std::move(paths));
    }
    discardTakeAhead(); // and any that a frame opened meanwhile for the old paths
    // configureCapturePaths() switches this off while it updates the three types. A single source
    // change from a setter applies at once.
    if (applyCapturePathConfiguration_) {
        if (auto applied = applyConfiguration(); !applied) return applied;
        // Removing a path sends no notice above, so when the last source goes the start of
        // preparation is announced here.
        if (capturePaths().empty()) {
            {
                std::scoped_lock lock(lock_);
                preparingEndedCalled_ = false;
            }
            notifyPrepareStarted();
        }
    }
    return {};
}

// Besides the input, this creates metadata_ for the display as a side effect. When no input can be
// made it returns before that, so metadata_ stays as the caller left it.
std::shared_ptr<ScreenInput> CaptureStream::makeScreenInput(std::uint32_t displayId)
{
    auto input = services_.makeScreenInput ? services_.makeScreenInput(displayId) : nullptr;
    if (!input) return nullptr;
    // A minimum duration of 1/60 limits the display to 60 frames a second.
    input->setMinFrameDuration(minFrameDuration_);
    input->setCapturesCursor(captureMouse_);
    input->setCapturesMouseClicks(captureMouseClick_);
    // The display is one of this desktop's screens: its pointer and keys are recorded.
    auto metadata = std::make_shared<Metadata>();
    const QRectF bounds = input->displayBounds();
    const QSizeF scale = input->backingScale();
    metadata->setRefRect(wren::Rect(bounds.x(), bounds.y(), bounds.width(), bounds.height()));
    // The origin starts at (0, 0) for the whole display; setCropRect() moves it when a part is
    // chosen.
    metadata->setOrigin(wren::Point(0, 0));
    metadata->setRatio(wren::Size(scale.width(), scale.height()));
    std::scoped_lock lock(lock_);
    metadata_ = std::move(metadata);
    return input;
}

std::expected<std::shared_ptr<CapturePath>, CorvaneErrors> CaptureStream::addCapturePath(AssetType assetType,
                                                                                         std::shared_ptr<CaptureInput> input)
{
    const MediaType mediaType = mediaTypeOf(assetType);
    auto output = std::make_shared<CaptureDataOutput>(mediaType);
    // The connection is made before the path joins the list, so an input without the right port
    // leaves the list as it was.
    auto connection = makeConnection(assetType, input, output);
    if (!connection) return std::unexpected(connection.error());
    auto path = std::make_shared<CapturePath>(assetType, mediaType, std::move(input), output, *connection);
    // An empty maker must not overwrite the one the path already has.
    if (services_.writerMaker) path->writerMaker = services_.writerMaker;
    Paths paths = capturePaths();
    paths.push_back(path);
    setPaths(std::move(paths));
    path->outputSettings = captureOutputSettings(mediaType);
    // The delegate is set last, when the path is listed and has its settings, so the first sample
    // finds it complete. The stream is captured weakly because it owns the path and, through it,
    // the output: a strong pointer would form a cycle and the stream would never be destroyed.
    // Samples that come after its end are dropped.
    output->setSampleBufferDelegate(
        [weak = weak_from_this()](const SampleBuffer& sample, CaptureDataOutput& from) {
            if (auto self = weak.lock()) self->handleSampleBuffer(sample, from);
        },
        dataQueue_);
    return path;
}

std::expected<std::shared_ptr<CaptureConnection>, CorvaneErrors>
CaptureStream::makeConnection(AssetType assetType, const std::shared_ptr<CaptureInput>& input,
                              const std::shared_ptr<CaptureDataOutput>& output)
{
    const MediaType port = mediaTypeOf(assetType);
    const auto ports = input->ports();
    // The input must offer a port of the asset's media type. A device with just an audio port, for
    // instance, cannot serve a video path.
    if (std::find(ports.begin(), ports.end(), port) == ports.end()) {
        AppLogger::error("port not found");
        return failure(CorvaneErrorCode::badCaptureSessionConfiguration);
    }
    auto connection = std::make_shared<CaptureConnection>(input, port, output);
    connection->setEnabled(true);
    return connection;
}

std::expected<void, CorvaneErrors> CaptureStream::replaceInput(const std::shared_ptr<CaptureInput>& input, CapturePath& path)
{
    std::scoped_lock lock(lock_);
    path.input = input;
    path.updatePreview();
    path.setState(CapturePath::State::idle);
    // The output is reused, so its delegate and queue stay in force. The old connection now
    // belongs to no path, and applyConfiguration() removes it from the session for that reason.
    auto connection = makeConnection(path.assetType, input, path.output);
    if (!connection) return std::unexpected(connection.error());
    path.connection = *connection;
    return {};
}

// Makes the session match the list of paths by difference: what no path uses is removed, what is
// missing is added, and the rest stays. If a webcam path changes from camera A to B, the
// connection and input of A go, the output stays, and B is added with its new connection. It needs
// an existing session.
std::expected<void, CorvaneErrors> CaptureStream::applyConfiguration()
{
    if (!captureSession_) return failure(CorvaneErrorCode::internalInconsistency);
    CaptureSession& session = *captureSession_;
    const Paths paths = capturePaths();
    auto isPathConnection = [&](const auto& connection) {
        return std::any_of(paths.begin(), paths.end(), [&](const auto& path) {
            return path->connection == connection || path->previewConnection == connection;
        });
    };
    session.beginConfiguration();
    // Stale parts go before the checks, so a source being replaced cannot stand in the way of its
    // successor. Connections go first, while both of their ends are still in the session.
    for (const auto& connection : session.connections())
        if (!isPathConnection(connection)) session.removeConnection(connection);
    for (const auto& input : session.inputs())
        if (std::none_of(paths.begin(), paths.end(), [&](const auto& path) { return path->input == input; }))
            session.removeInput(input);
    for (const auto& output : session.outputs())
        if (std::none_of(paths.begin(), paths.end(), [&](const auto& path) { return path->output == output; }))
            session.removeOutput(output);
    // A configuration that fails its checks is committed as it stands: the application then
    // abandons the stream.
    auto rejected = [&] {
        // Each exit after beginConfiguration() has to commit, or the session would be left in the
        // middle of a configuration.
        session.commitConfiguration();
        return failure(CorvaneErrorCode::badCaptureSessionConfiguration);
    };
    // All inputs and outputs are checked before one is added. Those already in the session skip
    // the check, since they are not added again.
    for (const auto& path : paths) {
        if (!session.hasInput(path->input) && !session.canAddInput(path->input)) return rejected();
        if (!session.hasOutput(path->output) && !session.canAddOutput(path->output)) return rejected();
    }
    for (const auto& path : paths) {
        // Added without connections, so that the path's own connection, added below, is what joins
        // the two.
        if (!session.hasInput(path->input)) session.addInputWithNoConnections(path->input);
        if (!session.hasOutput(path->output)) session.addOutputWithNoConnections(path->output);
    }
    // Connections are checked only now because they join inputs and outputs that must already be
    // in the session.
    for (const auto& path : paths)
        if (!session.hasConnection(path->connection) && !session.canAddConnection(path->connection)) return rejected();
    for (const auto& path : paths)
        if (!session.hasConnection(path->connection)) session.addConnection(path->connection);
    // A preview is optional: if its connection is refused this is logged and the path still
    // records, unlike the main connection above.
    for (const auto& path : paths) {
        if (!path->previewConnection || session.hasConnection(path->previewConnection)) continue;
        if (session.canAddConnection(path->previewConnection)) {
            session.addConnection(path->previewConnection);
        } else {
            AppLogger::error("unable to add preview layer in capture session");
        }
    }
    session.commitConfiguration();
    return {};
}

// Sound is written as mono AAC at 44.1 kHz and video as H.264 at 1920 by 1080. The size depends
// only on the media type here, not on the input; other types have no settings.
std::optional<AssetWriterSettings> CaptureStream::captureOutputSettings(MediaType outputType)
{
    AssetWriterSettings settings;
    if (outputType == MediaType::audio) {
        settings.codec = AssetWriterSettings::Codec::aac;
        settings.channels = 1;
        settings.sampleRate = 44100.0;
        return settings;
    }
    if (outputType == MediaType::video) {
        settings.codec = AssetWriterSettings::Codec::h264;
        settings.width = 1920;
        settings.height = 1080;
        return settings;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Source changes

std::expected<void, CorvaneErrors> CaptureStream::setVideoCaptureDevice(const std::optional<CaptureDevice>& device)
{
    // Passing none while a display is the main video returns here, as there is no camera to
    // remove, and the display stays. Passing none while a camera is set removes the path.
    if (sameDevice(device, videoCaptureDevice())) return {};
    if (auto updated = updateCapturePath(AssetType::mainVideo, device, std::nullopt); !updated) return updated;
    // The sources are stored after the update has succeeded, so a refused change leaves the
    // getters reporting the old one. Clearing the display keeps the two kinds of main video
    // exclusive.
    std::scoped_lock lock(lock_);
    screenId_.reset();
    videoCaptureDevice_ = device;
    return {};
}

std::expected<void, CorvaneErrors> CaptureStream::setScreenId(std::optional<std::uint32_t> screenId)
{
    // As with the camera, none changes nothing while a camera is the main video, because the
    // display is already unset.
    if (screenId == this->screenId()) return {};
    if (auto updated = updateCapturePath(AssetType::mainVideo, std::nullopt, screenId); !updated) return updated;
    std::scoped_lock lock(lock_);
    videoCaptureDevice_.reset();
    screenId_ = screenId;
    return {};
}

std::expected<void, CorvaneErrors> CaptureStream::setAudioCaptureDevice(const std::optional<CaptureDevice>& device)
{
    // Choosing the current microphone again returns early and leaves its path and any writer
    // opened ahead alone. None removes the sound path.
    if (sameDevice(device, audioCaptureDevice())) return {};
    if (auto updated = updateCapturePath(AssetType::audioComment, device, std::nullopt); !updated) return updated;
    std::scoped_lock lock(lock_);
    audioCaptureDevice_ = device;
    return {};
}

std::expected<void, CorvaneErrors> CaptureStream::setWebCamCaptureDevice(const std::optional<CaptureDevice>& device)
{
    // The webcam has a path of its own beside the main video, so neither the camera nor the
    // display stored for that is touched.
    if (sameDevice(device, webCamCaptureDevice())) return {};
    if (auto updated = updateCapturePath(AssetType::videoComment, device, std::nullopt); !updated) return updated;
    std::scoped_lock lock(lock_);
    webCamCaptureDevice_ = device;
    return {};
}

void CaptureStream::setCropRect(const std::optional<QRectF>& rect)
{
    if (recordingState_ == RecordingState::startRecording) {
        AppLogger::error("cannot change crop rect while recording");
        return;
    }
    const auto path = firstPath(AssetType::mainVideo);
    // A crop applies to a display only; with a camera, or with no main video yet, the call has no
    // effect and the rectangle is not remembered.
    if (!path || !path->displayId) return;
    auto screen = std::dynamic_pointer_cast<ScreenInput>(path->input);
    if (!screen) return;
    std::scoped_lock lock(lock_);
    if (rect && *rect != QRectF(0, 0, 0, 0)) {
        screen->setCropRect(*rect);
        // The rectangle counts from the bottom left, while the metadata origin is measured from
        // the top, so y is flipped. On a display 1080 points high, a crop with y 100 and height
        // 500 has bottom() 600, which gives an origin 480 below the top edge.
        if (metadata_) metadata_->setOrigin(wren::Point(rect->left(), screen->displayBounds().height() - rect->bottom()));
    } else {
        screen->setCropRect(QRectF());
        if (metadata_) metadata_->setOrigin(wren::Point(0, 0));
    }
}

std::expected<void, CorvaneErrors> CaptureStream::setDestinationDirectory()
{
    auto folder = services_.temporaryDirectory ? services_.temporaryDirectory() : std::nullopt;
    if (!folder) return failure(CorvaneErrorCode::cannotCreateUrl);
    std::scoped_lock lock(lock_);
    destinationDirectoryURL_ = *folder;
    // Names are drawn for all three media types, but only those with a path are used. at() finds
    // each one because updateCapturePath() admits no other type.
    const std::map<AssetType, std::filesystem::path> files{
        {AssetType::mainVideo, *folder / uuidText()},
        {AssetType::audioComment, *folder / uuidText()},
        {AssetType::videoComment, *folder / uuidText()},
    };
    TakeFiles taken;
    for (const auto& path : capturePaths()) {
        path->outputFileURL = files.at(path->assetType);
        taken[path->assetType] = *path->outputFileURL;
    }
    // Only a main video from a display has metadata, so a camera take lists no metadata file.
    if (metadata_) {
        metadataUrl_ = *folder / uuidText();
        taken[AssetType::metadata] = *metadataUrl_;
    }
    // What the folder holds, should the program end before the recording is handed over.
    if (!writeTakeManifest(*folder, taken)) AppLogger::error("cannot write the manifest of the take in " + folder->string());
    return {};
}

// Takes back what was made ahead for a take that will not use it (the sources changed, the
// session stopped): the writers' files go, and the folder when nothing else is in it.
void CaptureStream::discardTakeAhead()
{
    std::scoped_lock lock(lock_);
    // Cleared before the early return, so that an attempt refused with the old sources does not
    // block a new one.
    aheadRefused_ = false;
    // Without a folder made ahead, the stored directory may belong to a take already recorded, so
    // nothing may be deleted.
    if (!takeFolderAhead_) return;
    takeFolderAhead_ = false;
    for (const auto& path : capturePaths()) path->discardWriterAhead();
    if (!destinationDirectoryURL_) return;
    std::error_code ignored;
    // The manifest goes first because remove() deletes a directory only when it is empty. The
    // error code keeps both calls from throwing if a file is missing or the folder still holds
    // something.
    std::filesystem::remove(*destinationDirectoryURL_ / takeManifestName, ignored);
    std::filesystem::remove(*destinationDirectoryURL_, ignored); // only an empty folder
}

} // namespace corvane
