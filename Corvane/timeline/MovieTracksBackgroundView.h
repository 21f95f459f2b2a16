#pragma once

#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace corvane {

// The timeline's root view: behind each shown widget of the replicated stack (the ruler and the
// rows of the track container) it paints a band of the widget's colour darkened by 0.2, black
// for a widget without a colour, so that the rows continue across the whole width.
class MovieTracksBackgroundView : public QWidget {
    Q_OBJECT

public:
    explicit MovieTracksBackgroundView(QWidget* parent = nullptr);

    QPointer<QBoxLayout> replicatedColoredStackView;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvane
