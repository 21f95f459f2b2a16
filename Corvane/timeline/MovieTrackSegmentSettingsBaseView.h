#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace corvane {

class ValueSlider;

// The base of a segment's settings in its popover: a column of rows with 5 points around.
class MovieTrackSegmentSettingsBaseView : public QWidget {
    Q_OBJECT

public:
    explicit MovieTrackSegmentSettingsBaseView(QWidget* parent = nullptr);

    QVBoxLayout* containerStackView() const { return containerStackView_; }

    // Every label after the first takes the first one's width; all are aligned right. Fewer than
    // two: nothing changes.
    static void alignLabels(const std::vector<QLabel*>& labels);

protected:
    // A row of a label and a continuous slider over [minimum, maximum], appended to the column.
    ValueSlider* addSliderRow(const QString& label, double value, double minimum, double maximum);
    const std::vector<QLabel*>& rowLabels() const { return rowLabels_; }

private:
    QVBoxLayout* containerStackView_ = nullptr;
    std::vector<QLabel*> rowLabels_;
};

} // namespace corvane
