#include "Corvane/recording/WindowScreenView.h"

#include "Corvane/recording/PickerCursors.h"
#include "Corvane/recording/PickerGeometry.h"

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

WindowScreenView::WindowScreenView(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
                                   std::shared_ptr<const PickerDesktop> desktop, QWidget* parent)
    : QWidget(parent), place_{applicationScreenSpace(), {}}
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Screen picker"));
    timer_.setInterval(pickerRedrawMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { update(); });
    cover(screen, std::move(state), std::move(desktop));
}

void WindowScreenView::cover(const CaptureScreen& screen, std::shared_ptr<WindowSelectionState> state,
                             std::shared_ptr<const PickerDesktop> desktop)
{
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
}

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
    const auto own = desktop_->ownWindows ? desktop_->ownWindows() : std::vector<std::uint32_t>{};
    refreshWindowItems(windows_, desktop_->stackedWindows ? desktop_->stackedWindows() : std::nullopt, place_, own);
    update();
}

QCursor WindowScreenView::makeCursor() const
{
    if (state_->preciseSelection) return QCursor(Qt::BlankCursor);
    return cameraCursor(state_->selectionType);
}

QPoint WindowScreenView::computeClampedSelectionEnd() const
{
    const QPoint start = place_.toView(state_->selectionStart);
    const QPoint end = place_.toView(state_->selectionEnd);
    for (const auto& item : screens_) {
        // Far edges count as inside, as the clamp does.
        const QRect closed = item->rect.adjusted(0, 0, 1, 1);
        if (closed.contains(start)) return place_.toScreen(clamped(end, item->rect.adjusted(0, 0, -1, -1)));
    }
    return state_->selectionEnd;
}

QPoint WindowScreenView::toView(const QPointF& widgetPoint) const
{
    // Whole device pixels, counted up from the panel's bottom.
    const qreal ratio = devicePixelRatioF();
    const int x = int(widgetPoint.x() * ratio);
    const int y = int(widgetPoint.y() * ratio);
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
    update();
}

void WindowScreenView::mouseMoveEvent(QMouseEvent* event)
{
    mouseInside_ = rect().contains(event->position().toPoint());
    if (event->buttons() & Qt::LeftButton) {
        if (state_->preciseSelection) {
            state_->selectionEnd = place_.toScreen(toView(event->position()));
            state_->dragTo(state_->selectionEnd, computeClampedSelectionEnd());
        }
    } else {
        updateWindows();
    }
    setCursor(makeCursor());
    update();
}

void WindowScreenView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (state_->preciseSelection) state_->beginDrag(place_.toScreen(toView(event->position())));
}

void WindowScreenView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !delegate) return;
    const QRect area = state_->selectionRect();
    state_->selectionStarted = false;
    if (isPickedArea(area)) {
        delegate->windowScreenView(*this, WindowSelection(screen_, area));
        return;
    }
    // The desktop may have changed since the last move: the item must still be there.
    updateWindows();
    mouseInside_ = true;
    updateHover();
    if (currentWindow_) delegate->windowScreenView(*this, *currentWindow_);
}

void WindowScreenView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto picture = std::ranges::find(state_->pictures, place_.frame, &ScreenPicture::frame);
    if (picture != state_->pictures.end() && !picture->picture.isNull())
        painter.drawImage(rect(), picture->picture);
    else
        painter.fillRect(rect(), Qt::black);

    // Drawing works in device pixels with y up; the painter is turned over once, here.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    const int height = place_.frame.height();
    updateHover();
    QColor fill = pickerAccentColor();
    fill.setAlphaF(0.2f);
    if (!state_->preciseSelection) {
        if (currentWindow_) painter.fillRect(ScreenSpace::flippedWithin(currentWindow_->rect, height), fill);
        return;
    }
    if (isShownArea(state_->selectionRect())) drawSelection(painter);
    const QPoint mouse = mouseInView();
    if (!mouseInside_ || !QRect(QPoint(0, 0), place_.frame.size()).contains(mouse)) return;

    const QPoint at(mouse.x(), height - 1 - mouse.y());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(0, at.y(), place_.frame.width(), at.y());
    painter.drawLine(at.x(), 0, at.x(), height);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawLine(at.x() - 20, at.y(), at.x() + 20, at.y());
    painter.drawLine(at.x(), at.y() - 20, at.x(), at.y() + 20);
    drawInfo(painter, mouse);
}

void WindowScreenView::drawSelection(QPainter& painter) const
{
    const QRect area = ScreenSpace::flippedWithin(place_.toView(state_->selectionRect()), place_.frame.height());
    QColor fill = pickerAccentColor();
    fill.setAlphaF(0.2f);
    painter.fillRect(area, fill);
    painter.setPen(QPen(pickerAccentColor().darker(125), 1));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void WindowScreenView::drawInfo(QPainter& painter, QPoint mouse)
{
    const int height = place_.frame.height();
    const QRect viewFrame(QPoint(0, 0), place_.frame.size());
    const QPoint global = place_.toScreen(mouse);
    const QString text = pickerLabelText(global, state_->selectionRect());
    painter.setFont(pickerLabelFont());
    const QSize textSize = painter.fontMetrics().boundingRect(QRect(), 0, text).size();
    const bool recording = state_->selectionType == Selection::SelectionType::record;
    const PickerLabelLayout layout = pickerLabelLayout(mouse, textSize, recording ? 32 : 0, viewFrame);

    painter.fillRect(ScreenSpace::flippedWithin(layout.label, height), Qt::lightGray);
    if (recording) {
        const QImage icon = cameraCursorImage(Selection::SelectionType::record);
        const QRect slot = ScreenSpace::flippedWithin(layout.icon, height);
        const QSize fitted = icon.size().scaled(slot.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint(slot.x() + (slot.width() - fitted.width()) / 2,
                                       slot.y() + (slot.height() - fitted.height()) / 2),
                                fitted),
                          icon);
    }
    const QRect textRect = ScreenSpace::flippedWithin(layout.text, height);
    painter.setPen(Qt::white);
    painter.drawText(textRect.translated(1, 1), 0, text);
    painter.setPen(Qt::black);
    painter.drawText(textRect, 0, text);

    Magnifier& loupe = state_->magnifier;
    if (!loupe.isVisible) return;
    loupe.place(mouse, layout.label, viewFrame, global, state_->pictures);
    loupe.draw(painter, height);
}

} // namespace corvane
