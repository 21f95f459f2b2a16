/*
 * Builds the header in two steps. The constructor lays out the title row over a row of buttons,
 * both in one column; setupHeader then fills in the title and adds the clear button. A click there
 * reaches the virtual clearAll, so what is emptied depends on the subclass.
 */
#include "Corvane/timeline/MovieTrackHeaderView.h"

#include "Corvane/controls/ImageLookup.h"
#include "Corvane/controls/Label.h"
#include "Corvane/controls/TextShadow.h"
#include "Corvane/timeline/MovieTrackView.h"
#include "Corvane/timeline/TrackHeaderButton.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace corvane {

MovieTrackHeaderView::MovieTrackHeaderView(QWidget* parent) : ColoredView(parent)
{
    backgroundColor = whiteColor;
    setupViews();
}

void MovieTrackHeaderView::setupViews()
{
    // The widgets are made without a parent; the layouts installed on this header adopt them, and
    // so they are deleted with it.
    label_ = new Label;
    label_->setControlSize(ControlSize::small);
    label_->setStyleSheet(QStringLiteral("color: white"));
    label_->setGraphicsEffect(makeTextShadow());
    optionsButton_ = new QToolButton;
    optionsButton_->setCheckable(true);
    optionsButton_->setAutoRaise(true);
    optionsButton_->setFixedSize(10, 11);
    optionsButton_->setGraphicsEffect(makeTextShadow());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(label_);
    titleRow->addStretch(1);
    titleRow->addWidget(optionsButton_);
    column->addLayout(titleRow);
    column->addStretch(1);
    buttonsStackView_ = new QHBoxLayout;
    buttonsStackView_->setSpacing(5);
    // The stretch comes first, so buttons added later gather at the trailing end.
    buttonsStackView_->addStretch(1);
    column->addLayout(buttonsStackView_);
}

// Needs the widgets from setupViews, and is meant to run once per header: each call appends a new
// clear button.
void MovieTrackHeaderView::setupHeader(const QString& title)
{
    label_->setText(title);
    setAccessibleName(title);
    optionsButton_->hide();
    clearButton_ = new TrackHeaderButton;
    clearButton_->setIcon(QIcon(QPixmap::fromImage(image(QStringLiteral("trash.fill"), QSizeF(14, 14), true))));
    clearButton_->setAccessibleName(tr("Clear all"));
    clearButton_->setToolTip(tr("Clear all"));
    // With this as the context, the connection ends when the header is destroyed.
    connect(clearButton_, &QToolButton::clicked, this, [this] { clearAll(); });
    buttonsStackView_->addWidget(clearButton_);
}

void MovieTrackHeaderView::paintEvent(QPaintEvent* event)
{
    // Fills just the exposed part.
    QPainter(this).fillRect(event->rect(), qColor(backgroundColor));
}

} // namespace corvane
