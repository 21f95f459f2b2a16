#include "Corvane/timeline/MovieTrackSegmentView.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/controls/WFPopover.h"
#include "Corvane/timeline/TrackActionButton.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <mutex>

namespace corvane {
namespace {

constexpr double cornerRadius = 5;
constexpr int titleInset = 2;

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

} // namespace

std::uint64_t MovieTrackSegmentView::nextIdentifier()
{
    static std::recursive_mutex lock;
    static std::uint64_t counter = 0;
    const std::scoped_lock held(lock);
    counter = counter + 1 == 0 ? 1 : counter + 1;
    return counter;
}

MovieTrackSegmentView::MovieTrackSegmentView(QWidget* parent)
    : QWidget(parent), id(nextIdentifier()), segmentValues_(std::make_shared<MovieTrackSegmentValues>())
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(SegmentRules::edgeWidth) + titleInset, 4, int(SegmentRules::edgeWidth) + titleInset, 4);
    column->addStretch(1);
    buttonsStackView_ = new QHBoxLayout;
    buttonsStackView_->setSpacing(5);
    buttonsStackView_->setContentsMargins(0, 0, 0, 0);
    buttonsStackView_->addStretch(1);
    column->addLayout(buttonsStackView_);
    updateAccessibleText();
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
    updateAccessibleText();
    if (delegate_) delegate_->segmentViewDidChange(*this);
}

void MovieTrackSegmentView::setSelected(bool selected)
{
    if (isSelected_ == selected) return;
    isSelected_ = selected;
    updateAccessibleText();
    update();
}

void MovieTrackSegmentView::setTitle(const QString& title)
{
    if (title_ == title) return;
    title_ = title;
    updateAccessibleText();
    update();
}

void MovieTrackSegmentView::detach()
{
    delegate_ = nullptr;
    // Its open settings close now, while it is whole: what they still hand in goes nowhere.
    closeSettingsPopovers();
    hide();
    deleteLater();
}

void MovieTrackSegmentView::closeSettingsPopovers()
{
    for (WFPopover* popover : findChildren<WFPopover*>()) popover->close();
}

void MovieTrackSegmentView::updateAccessibleText()
{
    setAccessibleName(title_.isEmpty() ? tr("Segment") : title_);
    const MovieTrackSegmentValues& values = *segmentValues_;
    QString description = tr("From %1 s for %2 s").arg(secondsText(values.startTime), secondsText(values.duration));
    if (isSelected_) description += tr(", selected");
    setAccessibleDescription(description);
}

QWidget* MovieTrackSegmentView::makeSettingsButton(std::function<void(QWidget& button)> clicked)
{
    auto* button = new TrackActionButton;
    connect(button, &QToolButton::clicked, this, [button, clicked = std::move(clicked)] { clicked(*button); });
    button->setAutoRaise(true);
    button->setIcon(QIcon(QPixmap::fromImage(image(QStringLiteral("gearshape"), QSizeF(15, 15), true))));
    button->setIconSize(QSize(15, 15));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAccessibleName(tr("Segment settings"));
    button->setToolTip(tr("Segment settings"));
    buttonsStackView_->addWidget(button);
    button->hide();
    return button;
}

WFPopover* MovieTrackSegmentView::showSettingsPopover(QWidget* settingsView, QWidget& sender)
{
    if (!settingsView) return nullptr;
    // Nothing keeps the popover: it goes when it closes, and its settings view with it.
    auto* popover = new WFPopover(&sender);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setAccessibleName(tr("Segment settings"));
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(settingsView);
    popover->showRelativeTo(sender.rect(), sender, Qt::RightEdge);
    // The keys go to the settings at once: a subtitle's text can be typed straight away.
    popover->activateWindow();
    settingsView->setFocus(Qt::PopupFocusReason);
    return popover;
}

void MovieTrackSegmentView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(darker(segmentColor));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The handles are wider than the corners are round: the inner area needs no clipping.
    const QRectF inner = QRectF(rect()).adjusted(SegmentRules::edgeWidth, 0, -SegmentRules::edgeWidth, 0);
    if (inner.width() > 0) painter.fillRect(inner, segmentColor);
    if (!title_.isEmpty() && inner.width() > 2 * titleInset) {
        painter.setPen(Qt::white);
        const QRectF titleBox = inner.adjusted(titleInset, 4, -titleInset, 0);
        painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(title_, Qt::ElideRight, int(titleBox.width())));
    }
    if (isSelected_) {
        // The accent colour, lined with white so that it shows on every row's colour.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), cornerRadius - 2, cornerRadius - 2);
    }
}

void MovieTrackSegmentView::mousePressEvent(QMouseEvent* event) { event->ignore(); }
void MovieTrackSegmentView::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }
void MovieTrackSegmentView::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }
void MovieTrackSegmentView::mouseDoubleClickEvent(QMouseEvent* event) { event->ignore(); }
void MovieTrackSegmentView::contextMenuEvent(QContextMenuEvent* event) { event->ignore(); }

} // namespace corvane
