#include "Corvane/timeline/MovieTrackSegmentView.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/controls/WFPopover.h"

#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <mutex>

namespace corvane {
namespace {

constexpr double cornerRadius = 5;
constexpr int titleInset = 2;
constexpr int contentInset = 4;
constexpr int gearIcon = 15;
// The gear's box: its icon with a tool button's margins.
constexpr int gearBox = gearIcon + 6;

// 0.5 off each of red, green and blue, floored at 0.
QColor darker(const QColor& color)
{
    return QColor::fromRgbF(std::max(0.0f, color.redF() - 0.5f), std::max(0.0f, color.greenF() - 0.5f),
                            std::max(0.0f, color.blueF() - 0.5f), color.alphaF());
}

QString secondsText(RationalTime time)
{
    return time.isNumeric() ? QString::number(time.seconds(), 'f', 2) : QStringLiteral("?");
}

// Drawn once: every gear of every row shows the same picture.
const QPixmap& gearPixmap()
{
    static const QPixmap pixmap = QPixmap::fromImage(image(QStringLiteral("gearshape"), QSizeF(gearIcon, gearIcon), true));
    return pixmap;
}

} // namespace

std::uint64_t MovieTrackSegmentView::nextIdentifier()
{
    static std::recursive_mutex lock;
    static std::uint64_t counter = 0;
    const std::scoped_lock held(lock);
    counter = counter + 1 == 0 ? 1 : counter + 1;
    return counter;
}

MovieTrackSegmentView::MovieTrackSegmentView()
    : id(nextIdentifier()), segmentValues_(std::make_shared<MovieTrackSegmentValues>())
{
}

MovieTrackSegmentView::~MovieTrackSegmentView()
{
    delegate_ = nullptr;
    closeSettingsPopovers();
}

void MovieTrackSegmentView::setSegmentValues(std::shared_ptr<MovieTrackSegmentValues> values)
{
    if (!values) return;
    segmentValues_ = std::move(values);
    updateTitle();
    if (delegate_) delegate_->segmentViewDidChange(*this);
}

void MovieTrackSegmentView::setSelected(bool selected)
{
    if (isSelected_ == selected) return;
    isSelected_ = selected;
    repaint();
}

void MovieTrackSegmentView::setTitle(const QString& title)
{
    if (title_ == title) return;
    title_ = title;
    repaint();
}

void MovieTrackSegmentView::setGeometry(const QRect& geometry)
{
    if (geometry_ == geometry) return;
    // Both the place it leaves and the one it takes.
    repaint();
    geometry_ = geometry;
    repaint();
}

void MovieTrackSegmentView::repaint() const
{
    if (row_ && !geometry_.isEmpty()) row_->update(geometry_);
}

void MovieTrackSegmentView::detach()
{
    delegate_ = nullptr;
    // Its open settings close now, while it is whole: what they still hand in goes nowhere.
    closeSettingsPopovers();
    row_ = nullptr;
}

void MovieTrackSegmentView::closeSettingsPopovers()
{
    const std::vector<QPointer<WFPopover>> open = std::move(popovers_);
    popovers_.clear();
    for (const QPointer<WFPopover>& popover : open)
        if (popover) popover->close();
}

QString MovieTrackSegmentView::accessibleName() const { return title_.isEmpty() ? tr("Segment") : title_; }

QString MovieTrackSegmentView::accessibleDescription() const
{
    const MovieTrackSegmentValues& values = *segmentValues_;
    QString description = tr("From %1 s for %2 s").arg(secondsText(values.startTime), secondsText(values.duration));
    if (isSelected_) description += tr(", selected");
    return description;
}

QRect MovieTrackSegmentView::settingsButtonRect() const
{
    // The row of buttons sits at the bottom left of the inner area; the gear is its only button,
    // narrower where the inner area is.
    const int left = int(SegmentRules::edgeWidth) + titleInset;
    const int right = std::min(width() - left, left + gearBox);
    return {left, height() - contentInset - gearBox, std::max(0, right - left), gearBox};
}

void MovieTrackSegmentView::pressSettingsButton()
{
    if (settingsButtonShown_) showSettingsFromButton();
}

WFPopover* MovieTrackSegmentView::showSettingsPopover(QWidget* settingsView)
{
    if (!settingsView) return nullptr;
    if (!row_) {
        delete settingsView;
        return nullptr;
    }
    // Nothing keeps the popover: it goes when it closes, and its settings view with it.
    auto* popover = new WFPopover(row_);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAccessibleName(tr("Segment settings"));
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(settingsView);
    std::erase_if(popovers_, [](const QPointer<WFPopover>& shown) { return !shown; });
    popovers_.emplace_back(popover);
    popover->showRelativeTo(settingsButtonRect().translated(geometry_.topLeft()), *row_, Qt::RightEdge);
    // The keys go to the settings at once: a subtitle's text can be typed straight away.
    popover->activateWindow();
    settingsView->setFocus(Qt::PopupFocusReason);
    return popover;
}

void MovieTrackSegmentView::paint(QPainter& painter, const QPalette& palette) const
{
    const QRectF box(geometry_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(darker(segmentColor));
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    // The handles are wider than the corners are round: the inner area needs no clipping.
    const QRectF inner = box.adjusted(SegmentRules::edgeWidth, 0, -SegmentRules::edgeWidth, 0);
    if (inner.width() > 0) painter.fillRect(inner, segmentColor);
    if (!title_.isEmpty() && inner.width() > 2 * titleInset) {
        painter.setPen(Qt::white);
        const QRectF titleBox = inner.adjusted(titleInset, contentInset, -titleInset, 0);
        // Only what can show is laid out: a character takes a pixel at least, and a subtitle's
        // text may be thousands long, laid out again at every paint.
        const QString shown = title_.left(qsizetype(titleBox.width()) + 2);
        painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(shown, Qt::ElideRight, int(titleBox.width())));
    }
    if (settingsButtonShown_) {
        const QRect gear = settingsButtonRect().translated(geometry_.topLeft());
        const QPixmap& icon = gearPixmap();
        const QRect shown = QRect(QPoint(0, 0), icon.deviceIndependentSize().toSize());
        painter.save();
        painter.setClipRect(inner);
        painter.drawPixmap(shown.translated(gear.center() - shown.center()), icon);
        painter.restore();
    }
    if (isSelected_) {
        // A 2-point border in the accent colour, inside the box and following its corners.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette.color(QPalette::Highlight), 2));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    }
}

} // namespace corvane
