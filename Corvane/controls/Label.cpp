/*
 * Wraps QLabel so that the two size hints give up their width on request while the height still
 * comes from Qt's own measurement.
 */
#include "Corvane/controls/Label.h"

#include "Corvane/controls/ControlFont.h"

namespace corvane {

Label::Label(QWidget* parent) : Label(QString(), parent) {}

Label::Label(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

QSize Label::sizeHint() const
{
    const QSize size = QLabel::sizeHint();
    return noIntrinsicContentSize ? QSize(noIntrinsicMetric, size.height()) : size;
}

QSize Label::minimumSizeHint() const
{
    const QSize size = QLabel::minimumSizeHint();
    // Zero here, not the -1 of sizeHint: a layout may then squeeze the label to nothing.
    return noIntrinsicContentSize ? QSize(0, size.height()) : size;
}

void Label::setControlSize(ControlSize size)
{
    controlSize_ = size;
    applyControlSizeFont(*this, size);
}

} // namespace corvane
