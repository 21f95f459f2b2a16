#pragma once

#include "Corvane/recording/PickerCandidates.h"
#include "Corvane/recording/WindowSelectionState.h"

#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace corvane {

class WindowScreenView;

// The panels' channel to the manager of the pick.
class WindowScreenViewDelegate {
public:
    virtual ~WindowScreenViewDelegate() = default;
    virtual void windowScreenView(WindowScreenView& view, const WindowSelection& item) = 0;
    virtual void windowScreenViewDidCancel(WindowScreenView& view) = 0;
};

// What a panel asks of the desktop, given by the manager of the pick.
struct PickerDesktop {
    std::vector<CaptureScreen> screens;
    std::function<std::optional<std::vector<StackedWindow>>()> stackedWindows;
    std::function<std::vector<std::uint32_t>()> ownWindows; // the pick's panels
};

// The content of one panel: the frozen picture of its screen, the item under the mouse, and in
// precise mode the drawn area, a crosshair, the coordinate label and the loupe. Its own
// coordinates (the panel's, bottom-left origin, device pixels) meet Qt's at paintEvent.
class WindowScreenView : public QWidget {
public:
    WindowScreenView(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
                     std::shared_ptr<const PickerDesktop> desktop, QWidget* parent = nullptr);

    WindowScreenViewDelegate* delegate = nullptr;
    const CaptureScreen& screen() const { return screen_; }
    const PanelPlace& place() const { return place_; }
    const WindowSelections& windows() const { return windows_; }
    const WindowSelections& screens() const { return screens_; }
    const std::shared_ptr<WindowSelection>& currentWindow() const { return currentWindow_; }

    // Shows a new pick on the screen; with nothing, lets go of the last pick's state.
    void cover(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
               std::shared_ptr<const PickerDesktop> desktop);
    void uncover();
    // Asks the desktop for its windows and screens anew.
    void updateWindows();
    // The cursor of the mode and purpose: none (hidden) in precise mode, else the camera.
    QCursor makeCursor() const;
    // The drag end kept on the screen where the drag began (screen space).
    QPoint computeClampedSelectionEnd() const;
    // The mouse in the panel's coordinates (bottom-left origin) and in screen space.
    QPoint mouseInView() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What a paint draws over the picture, in device pixels with y down. Only where it changes
    // is redrawn: a whole panel costs its size in memory traffic, here and in the X server.
    struct Overlay {
        std::optional<QRect> hover;     // what a click would pick, outside precise mode
        std::optional<QRect> selection; // the drawn area, once shown
        bool showsInfo = false;         // precise mode with the mouse over this panel:
        QPoint at;                      // the crosshair's centre
        QPoint mouse;                   // the mouse in the panel's coordinates
        QString text;                   // the label and its parts
        QRect label, icon, textRect;
        std::optional<QRect> loupe;
        bool operator==(const Overlay&) const = default;
    };

    QPoint toView(const QPointF& widgetPoint) const;
    void updateHover();
    Overlay currentOverlay();
    QRegion overlayRegion(const Overlay& overlay) const;
    // Asks for a paint of where the overlay changed since it was asked for last.
    void refreshOverlay();
    void drawSelection(QPainter& painter, const QRect& area) const;
    void drawInfo(QPainter& painter, const Overlay& overlay);

    CaptureScreen screen_;
    PanelPlace place_;
    std::shared_ptr<WindowSelectionState> state_;
    std::shared_ptr<const PickerDesktop> desktop_;
    WindowSelections screens_;
    WindowSelections windows_;
    std::shared_ptr<WindowSelection> currentWindow_;
    QTimer timer_;
    bool mouseInside_ = false;
    // The overlay asked for last, which every paint draws: the panel then shows it whole once
    // the paints asked for are done, whatever device a paint went to.
    Overlay requested_;
};

// The accent colour that fills what would be picked.
QColor pickerAccentColor();
// The drawn area: the accent at a fifth of its strength, outlined in the accent darkened by 0.2.
void drawPickedArea(QPainter& painter, const QRect& area, const QColor& accent);

} // namespace corvane
