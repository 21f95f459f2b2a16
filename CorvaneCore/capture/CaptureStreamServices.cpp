/*
 * Supplies the working parts a capture stream runs on: makers for device and screen inputs, the
 * temporary folder, the capture clock, the file writer and the key recorder. system() only gathers
 * them, so an input or a writer is made when its callable is called. Both input makers answer null
 * for something they cannot open.
 */
#include "CorvaneCore/capture/CaptureStream.h"

#include "CorvaneCore/capture/KeyDownEventsRecorder.h"
#include "commons/files/FileUtils.h"
#include "commons/logging/AppLogger.h"
#include "platform/capture/CameraInput.h"
#include "platform/capture/CaptureClock.h"
#include "platform/capture/MicrophoneInput.h"
#include "platform/capture/X11ScreenInput.h"

namespace corvane {

namespace {
std::shared_ptr<CaptureInput> deviceInput(const CaptureDevice& device)
{
    // A video device without a device path falls through to the audio test; one that passes
    // neither test gets null.
    if (device.hasMediaType(MediaType::video) && !device.devicePath.empty()) return std::make_shared<CameraInput>(device);
    if (device.hasMediaType(MediaType::audio) && !device.sourceName.empty())
        return std::make_shared<MicrophoneInput>(device);
    return nullptr;
}

// A display that cannot be recorded (no X server, a Wayland session) is refused with the reason.
std::shared_ptr<ScreenInput> screenInput(std::uint32_t displayId)
{
    auto input = makeScreenInput(displayId);
    if (!input) {
        wren::AppLogger::error("cannot record display " + std::to_string(displayId) + ": " +
                               errorDescription(input.error()));
        return nullptr;
    }
    return std::shared_ptr<ScreenInput>(std::move(*input));
}
} // namespace

CaptureStreamServices CaptureStreamServices::system()
{
    CaptureStreamServices services;
    services.makeDeviceInput = deviceInput;
    services.makeScreenInput = screenInput;
    services.temporaryDirectory = [] { return wren::FileUtils::tempraryDirectory(); };
    services.clock = captureClockNow;
    services.writerMaker = [](const std::filesystem::path& file, AssetFileType type) { return AssetWriter::make(file, type); };
    // A borrowed pointer to the process-wide recorder: taking it constructs the recorder on first
    // use, but listening waits for start().
    services.keyRecorder = &KeyDownEventsRecorder::shared();
    return services;
}

} // namespace corvane
