#pragma once

// What the editor asks of the world around it that tests replace: its dialogs, the toast and the
// desktop notification, the clock of file names, the modifier keys, the screen grabs, and the
// services of later subsystems (picker, permissions, export, user presets). `standard()` gives
// the application's own.

#include "Corvane/main-view/PasteboardContent.h"
#include "Corvane/main-view/StillPreviewRendering.h"
#include "Corvane/presets/PresetsManager.h"
#include "Corvane/presets/SnapshotSettingsManager.h"
#include "Corvane/recording/PermissionManager.h"
#include "Corvane/recording/SelectionManager.h"
#include "CorvaneCore/movies/MovieModule.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QScreen;
class QWidget;

namespace corvane {

class ExportManager;

// Why a grab of the desktop gave no picture.
enum class ScreenGrabError {
    unavailable,   // the display or window is gone, or its content cannot be read
    tooManyPixels, // more pixels than one raster holds: such a picture could be neither drawn nor
                   // read back, so it is not taken
};

using ScreenGrab = std::expected<QImage, ScreenGrabError>;

// Still pictures of the desktop (X11 here).
class ScreenGrabs {
public:
    virtual ~ScreenGrabs() = default;
    // The whole display (a RandR output id).
    virtual ScreenGrab displayImage(std::uint32_t displayId) = 0;
    // A rectangle of the display, in its coordinates with y down; a part past its edges shows
    // what the neighbouring displays show there.
    virtual ScreenGrab displayImage(std::uint32_t displayId, const QRect& rect) = 0;
    // Every display in one picture the size of the union of their bounds, made of each
    // display's own grab.
    virtual ScreenGrab allScreensFrame() = 0;
    // A client window alone, without the window manager's frame.
    virtual ScreenGrab windowImage(std::uint32_t windowId) = 0;
    // The height of a display, to turn the picker's y-up rectangles around; none when unknown.
    virtual std::optional<int> displayHeight(std::uint32_t displayId) = 0;
};

struct MainViewServices {
    // "OK"/"Cancel" warning; true for "OK".
    std::function<bool(const QString& message)> confirm;
    // A text asked for with "OK"/"Cancel"; none when cancelled.
    std::function<std::optional<QString>(const QString& message)> runTextInput;
    // The picker's tip, unless silenced.
    std::function<void()> runSelectionTip;
    std::function<void(const QString& text, double seconds)> showToast;
    // Takes away a toast shown to stay.
    std::function<void()> dismissToast;
    std::function<void(const QString& title, const QString& body, const std::filesystem::path& file)>
        notifyFileAvailability;
    // The keyboard modifiers held now.
    std::function<Qt::KeyboardModifiers()> modifiers;
    std::function<QDateTime()> now;
    // The folder in which copied and dragged pictures are written, one sub-folder per item.
    std::function<std::filesystem::path()> temporaryImagesFolder;

    std::shared_ptr<ScreenGrabs> screenGrabs;
    std::function<std::unique_ptr<SelectionManager>()> makeSelectionManager;
    std::shared_ptr<PermissionManager> permissionManager;
    std::shared_ptr<ExportManager> exportManager;
    // The preset files' writer; the application's shared one.
    std::shared_ptr<SnapshotSettingsManager> userPresets;
    // The presets as menus list them. When none is given, the editor makes one over `userPresets`.
    std::shared_ptr<PresetsManager> presetsManager;
    // The still preview of a text or a picture; called on a thread of the render pool.
    std::function<std::expected<QImage, SnapshotError>(const SnapshotAttributes&, const AnimationAttributes&,
                                                       const SnapshotContent&)>
        renderStillPreview = corvane::renderStillPreview;
    // The copied or dragged still's data and file; called on a thread of the long-work pool.
    std::function<PasteboardContentResult(const PasteboardSource&)> makePasteboardContent = corvane::makePasteboardContent;
    // Opens the movie module for the first movie, camera or recording.
    std::function<std::expected<const MovieModule*, MovieModuleError>()> openMovieModule = movieModule;

    static MainViewServices standard();
};

} // namespace corvane
