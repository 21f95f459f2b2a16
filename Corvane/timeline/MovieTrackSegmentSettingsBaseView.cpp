/*
 * Stacks the rows of a segment's settings in one column. addSliderRow builds a row and records its
 * label in rowLabels_, a list that can be handed to alignLabels once the rows exist.
 */
#include "Corvane/timeline/MovieTrackSegmentSettingsBaseView.h"

#include "Corvane/controls/Label.h"
#include "Corvane/controls/ValueSlider.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane {

MovieTrackSegmentSettingsBaseView::MovieTrackSegmentSettingsBaseView(QWidget* parent) : QWidget(parent)
{
    containerStackView_ = new QVBoxLayout(this);
    containerStackView_->setContentsMargins(5, 5, 5, 5);
    containerStackView_->setSpacing(5);
    containerStackView_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
}

// Measures first, then applies the widest hint as everyone's minimum: hints of 40, 64 and 52 give
// 64 to all three, so the controls beside them start at the same x.
void MovieTrackSegmentSettingsBaseView::alignLabels(const std::vector<QLabel*>& labels)
{
    if (labels.size() < 2) return;
    int width = 0;
    for (QLabel* label : labels) width = std::max(width, label->sizeHint().width());
    for (QLabel* label : labels) {
        label->setMinimumWidth(width);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

ValueSlider* MovieTrackSegmentSettingsBaseView::addSliderRow(const QString& text, double value, double minimum,
                                                             double maximum)
{
    auto* row = new QHBoxLayout;
    auto* label = new Label(text);
    auto* slider = new ValueSlider(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setDoubleValue(value);
    slider->setTracking(true);
    slider->setMinimumWidth(160);
    // The label names the slider to assistive technology.
    QString name = text;
    // A title such as "Speed:" is announced as "Speed".
    name.remove(QLatin1Char(':'));
    slider->setAccessibleName(name);
    label->setBuddy(slider);
    row->addWidget(label);
    // The stretch factor gives the slider the spare width of the row.
    row->addWidget(slider, 1);
    containerStackView_->addLayout(row);
    rowLabels_.push_back(label);
    return slider;
}

} // namespace corvane
