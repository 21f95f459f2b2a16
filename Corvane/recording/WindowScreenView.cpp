/*
 * Draws the picker's overlay on one screen and turns mouse input into a pick. Mouse moves and a
 * timer lead to refreshOverlay(), which computes an Overlay from the shared state and the item
 * lists, compares it with the last one asked for and invalidates only their two regions;
 * paintEvent() draws that stored overlay. Drag points are kept in screen space, items in panel
 * coordinates with y up, and overlay rects are flipped to y down as they are computed. The
 * delegate must be set after each cover(), which clears it: a release without one picks nothing.
 */
#include "Corvane/recording/WindowScreenView.h"

#include "Corvane/recording/PickerCursors.h"
#include "Corvane/recording/PickerGeometry.h"
#include "commons/color/ColorShades.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace corvane {
namespace {

constexpr int pickerRedrawMilliseconds = 16;

QFont pickerLabelFont()
{
    // Sized in pixels because the overlay is painted in device pixels: at a ratio of 2 the text is
    // still 10 of them high.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(10);
    font.setWeight(QFont::Light);
    return font;
}

} // namespace

QColor pickerAccentColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

void drawPickedArea(QPainter& painter, const QRect& area, const QColor& accent)
{
    QColor fill = accent;
    fill.setAlphaF(0.2f);
    painter.fillRect(area, fill);
    painter.setPen(QPen(wren::darker(accent, 0.2), 1));
    // A one-pixel pen draws an outline one pixel wider and higher than its rect, so a 100x50 area
    // is outlined as 99x49 to stay on its own outermost pixels.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

WindowScreenView::WindowScreenView(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
                                   std::shared_ptr<const PickerDesktop> desktop, QWidget* parent)
    : QWidget(parent), place_{applicationScreenSpace(), {}}
{
    // Without tracking, moves arrive only while a button is held, and the hover would not follow a
    // free mouse.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Screen picker"));
    timer_.setInterval(pickerRedrawMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { refreshOverlay(); });
    cover(screen, std::move(state), std::move(desktop));
}

void WindowScreenView::cover(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
                             std::shared_ptr<const PickerDesktop> desktop)
{
    // The place and the desktop have to be set before updateWindows(), which lays out the new
    // items by them. The old lists go first, so no item of the last pick is carried over, and
    // nothing is hovered until the mouse enters or moves.
    screen_ = screen;
    place_ = {applicationScreenSpace(), {}};
    place_.frame = place_.space.toScreen(screen_.bounds);
    state_ = std::move(state);
    desktop_ = std::move(desktop);
    delegate = nullptr;
    screens_.clear();
    windows_.clear();
    currentWindow_.reset();
    mouseInside_ = false;
    updateWindows();
    // A panel shown anew paints whole: what it shows is the new pick's from the first paint.
    requested_ = currentOverlay();
}

// Puts empty objects in place of the last pick's, not null ones: cover() and the event handlers
// use both pointers without a check.
void WindowScreenView::uncover()
{
    // The state holds the pictures, and the desktop calls into the pick's manager.
    cover(screen_, std::make_shared<WindowSelectionState>(), std::make_shared<PickerDesktop>());
}

// Redrawn at the timer's pace only while shown: a kept panel costs nothing between picks.
void WindowScreenView::showEvent(QShowEvent*)
{
    timer_.start();
}

void WindowScreenView::hideEvent(QHideEvent*)
{
    timer_.stop();
}

void WindowScreenView::updateWindows()
{
    refreshScreenItems(screens_, desktop_->screens, place_);
    // Either function may be unset, as after uncover(); the refresh then gets no own windows, or
    // no window list.
    const auto own = desktop_->ownWindows ? desktop_->ownWindows() : std::vector<std::uint32_t>{};
    refreshWindowItems(windows_, desktop_->stackedWindows ? desktop_->stackedWindows() : std::nullopt, place_, own);
    refreshOverlay();
}

QCursor WindowScreenView::makeCursor() const
{
    if (state_->preciseSelection) return QCursor(Qt::BlankCursor);
    return cameraCursor(state_->selectionType);
}

QPoint WindowScreenView::computeClampedSelectionEnd() const
{
    // The items' rects are in panel coordinates, so both points are converted for the test and the
    // result is converted back. A start on none of the listed screens leaves the end unclamped.
    const QPoint start = place_.toView(state_->selectionStart);
    const QPoint end = place_.toView(state_->selectionEnd);
    // The screen whose pixels hold the start: the pixel past a screen's far edge is the first of
    // its neighbour's.
    for (const auto& item : screens_) {
        if (item->rect.contains(start)) return place_.toScreen(clamped(end, item->rect.adjusted(0, 0, -1, -1)));
    }
    return state_->selectionEnd;
}

QPoint WindowScreenView::toView(const QPointF& widgetPoint) const
{
    // Whole device pixels, counted up from the panel's bottom.
    const qreal ratio = devicePixelRatioF();
    const int x = int(widgetPoint.x() * ratio);
    const int y = int(widgetPoint.y() * ratio);
    // The extra 1 keeps rows within 0 to height - 1: in a frame 1080 high at a ratio of 1.5,
    // widget y 10 is device row 15 from the top and 1064 from the bottom.
    return {x, place_.frame.height() - 1 - y};
}

QPoint WindowScreenView::mouseInView() const
{
    return toView(mapFromGlobal(QCursor::pos()));
}

void WindowScreenView::updateHover()
{
    currentWindow_ = mouseInside_ ? hoveredItem(windows_, screens_, mouseInView(), state_->checkWindows) : nullptr;
}

void WindowScreenView::enterEvent(QEnterEvent*)
{
    mouseInside_ = true;
    state_->magnifier.isVisible = state_->preciseSelection;
    setCursor(makeCursor());
    updateWindows();
}

void WindowScreenView::leaveEvent(QEvent*)
{
    mouseInside_ = false;
    currentWindow_.reset();
    refreshOverlay();
}

void WindowScreenView::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held, Qt goes on sending moves to the pressed widget even when the mouse
    // has left it, so the position is tested.
    mouseInside_ = rect().contains(event->position().toPoint());
    if (event->buttons() & Qt::LeftButton) {
        if (state_->preciseSelection) {
            // Set ahead of dragTo() because computeClampedSelectionEnd() reads it.
            state_->selectionEnd = place_.toScreen(toView(event->position()));
            state_->dragTo(state_->selectionEnd, computeClampedSelectionEnd());
        }
    } else {
        updateWindows();
    }
    setCursor(makeCursor());
    refreshOverlay();
}

void WindowScreenView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (state_->preciseSelection) state_->beginDrag(place_.toScreen(toView(event->position())));
}

void WindowScreenView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !delegate) return;
    // Taken before the flag is cleared, since selectionRect() is empty once no drag is started.
    // When isPickedArea() turns the area down, the release counts as a click on the item under the
    // mouse.
    const QRect area = state_->selectionRect();
    state_->selectionStarted = false;
    if (isPickedArea(area)) {
        delegate->windowScreenView(*this, WindowSelection(screen_, area));
        return;
    }
    // The desktop may have changed since the last move: the item must still be there.
    updateWindows();
    // updateWindows() worked out the hover with the flag as it was, so it is worked out again with
    // the mouse taken as inside.
    mouseInside_ = true;
    updateHover();
    if (currentWindow_) delegate->windowScreenView(*this, *currentWindow_);
}

WindowScreenView::Overlay WindowScreenView::currentOverlay()
{
    Overlay overlay;
    const int height = place_.frame.height();
    updateHover();
    if (!state_->preciseSelection) {
        if (currentWindow_) overlay.hover = ScreenSpace::flippedWithin(currentWindow_->rect, height);
        return overlay;
    }
    const QRect area = state_->selectionRect();
    if (isShownArea(area)) overlay.selection = ScreenSpace::flippedWithin(place_.toView(area), height);
    const QPoint mouse = mouseInView();
    const QRect viewFrame(QPoint(0, 0), place_.frame.size());
    // The drawn area is already set here, so a panel without the mouse still shows its part of a
    // drag; the crosshair, label and loupe need the mouse over this panel.
    if (!mouseInside_ || !viewFrame.contains(mouse)) return overlay;

    overlay.showsInfo = true;
    overlay.mouse = mouse;
    overlay.at = QPoint(mouse.x(), height - 1 - mouse.y());
    overlay.text = pickerLabelText(place_.toRoot(mouse), area);
    const QSize textSize = QFontMetrics(pickerLabelFont(), this).boundingRect(QRect(), 0, overlay.text).size();
    const bool recording = state_->selectionType == Selection::SelectionType::record;
    // Only a recording reserves 32 pixels for the camera icon. Otherwise overlay.icon stays empty,
    // and both overlayRegion() and drawInfo() skip it.
    const PickerLabelLayout layout = pickerLabelLayout(mouse, textSize, recording ? 32 : 0, viewFrame);
    overlay.label = ScreenSpace::flippedWithin(layout.label, height);
    if (recording) overlay.icon = ScreenSpace::flippedWithin(layout.icon, height);
    overlay.textRect = ScreenSpace::flippedWithin(layout.text, height);
    const Magnifier& loupe = state_->magnifier;
    if (loupe.isVisible) {
        const QPoint origin = magnifierOrigin(mouse, loupe.frame.size(), layout.label, viewFrame);
        overlay.loupe = ScreenSpace::flippedWithin(QRect(origin, loupe.frame.size()), height);
    }
    return overlay;
}

QRegion WindowScreenView::overlayRegion(const Overlay& overlay) const
{
    // Each part with a margin for its pen, then in widget coordinates.
    QRegion device;
    const auto add = [&](const QRect& rect, int margin) {
        if (!rect.isEmpty()) device += rect.adjusted(-margin, -margin, margin, margin);
    };
    if (overlay.hover) add(*overlay.hover, 1);
    if (overlay.selection) add(*overlay.selection, 2);
    if (overlay.showsInfo) {
        const QSize size = place_.frame.size();
        const QPoint at = overlay.at;
        add(QRect(0, at.y(), size.width() + 1, 1), 2);
        add(QRect(at.x(), 0, 1, size.height() + 1), 2);
        // The crosshair's thick arms reach 20 pixels each way, 41 with the centre. For a centre at
        // (100, 50) this one covers x 80 to 120, and with its margin x 77 to 123 and y 47 to 53.
        add(QRect(at.x() - 20, at.y(), 41, 1), 3);
        add(QRect(at.x(), at.y() - 20, 1, 41), 3);
        add(overlay.label, 2);
        add(overlay.icon, 2);
        add(overlay.textRect, 3);
        if (overlay.loupe) add(*overlay.loupe, 2);
    }
    const qreal ratio = devicePixelRatioF();
    if (ratio == 1) return device & rect();
    QRegion widget;
    for (const QRect& part : device) widget += QRectF(part.topLeft() / ratio, part.size() / ratio).toAlignedRect();
    return widget & rect();
}

void WindowScreenView::refreshOverlay()
{
    Overlay overlay = currentOverlay();
    if (overlay == requested_) return;
    // The old region is repainted to erase what was there, the new one to draw what is there now.
    // A tick that finds the same overlay has returned above and costs no paint.
    update(overlayRegion(requested_) + overlayRegion(overlay));
    requested_ = std::move(overlay);
}

void WindowScreenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Matched by the exact frame of this panel's screen. The widget is declared opaque, so without
    // a picture it must still fill itself, with black.
    const auto picture = std::ranges::find(state_->pictures, place_.frame, &ScreenPicture::frame);
    if (picture != state_->pictures.end() && !picture->picture.isNull())
        painter.drawImage(rect(), picture->picture);
    else
        painter.fillRect(rect(), Qt::black);

    // Drawing works in device pixels with y up; the painter is turned over once, here.
    const qreal ratio = devicePixelRatioF();
    // Undoes the widget's own scaling, so the overlay's device-pixel rects, already y down, are
    // drawn as they stand.
    painter.scale(1 / ratio, 1 / ratio);
    const Overlay& overlay = requested_;
    QColor fill = pickerAccentColor();
    fill.setAlphaF(0.2f);
    if (overlay.hover) painter.fillRect(*overlay.hover, fill);
    if (overlay.selection) drawSelection(painter, *overlay.selection);
    if (overlay.showsInfo) {
        const QPoint at = overlay.at;
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawLine(0, at.y(), place_.frame.width(), at.y());
        painter.drawLine(at.x(), 0, at.x(), place_.frame.height());
        painter.setPen(QPen(Qt::white, 3));
        painter.drawLine(at.x() - 20, at.y(), at.x() + 20, at.y());
        painter.drawLine(at.x(), at.y() - 20, at.x(), at.y() + 20);
        drawInfo(painter, overlay);
    }
}

void WindowScreenView::drawSelection(QPainter& painter, const QRect& area) const
{
    drawPickedArea(painter, area, pickerAccentColor());
}

void WindowScreenView::drawInfo(QPainter& painter, const Overlay& overlay)
{
    painter.setFont(pickerLabelFont());
    painter.fillRect(overlay.label, Qt::lightGray);
    if (!overlay.icon.isEmpty()) {
        const QImage icon = cameraCursorImage(Selection::SelectionType::record);
        const QRect& slot = overlay.icon;
        const QSize fitted = icon.size().scaled(slot.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint(slot.x() + (slot.width() - fitted.width()) / 2,
                                       slot.y() + (slot.height() - fitted.height()) / 2),
                                fitted),
                          icon);
    }
    painter.setPen(Qt::white);
    // The white copy, one pixel down and right, goes first so that the black text lies on top of
    // it.
    painter.drawText(overlay.textRect.translated(1, 1), 0, overlay.text);
    painter.setPen(Qt::black);
    painter.drawText(overlay.textRect, 0, overlay.text);

    Magnifier& loupe = state_->magnifier;
    // Here overlay.loupe only tells whether to draw. The shared loupe is placed anew before each
    // drawing, from the stored mouse position, so it agrees with the crosshair of the same
    // overlay.
    if (!overlay.loupe) return;
    const QRect viewFrame(QPoint(0, 0), place_.frame.size());
    // The loupe keeps away from the label as the panel's coordinates have it, y up.
    loupe.place(overlay.mouse, ScreenSpace::flippedWithin(overlay.label, place_.frame.height()), viewFrame,
                place_.toScreen(overlay.mouse), state_->pictures);
    loupe.draw(painter, place_.frame.height());
}

} // namespace corvane
