#pragma once

// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "Corvane/timeline/TimelineRules.h"
#endif

#include <QColor>
#include <QWidget>

#include <optional>

namespace corvane {

// One marker on the time ruler: the begin or end of the kept range, or the play position. It
// only draws; the ruler places it at its time and takes the clicks and drags over it.
class MarkerView : public QWidget {
    Q_OBJECT

public:
    using MarkerType = TimelineRules::MarkerType;
    using MarkerTime = TimelineRules::MarkerTime;

    // Without a fill colour the marker takes the palette's accent (highlight) colour.
    MarkerView(const QString& identifier, MarkerType markerType, std::optional<QColor> fillColor, MarkerTime time,
               QWidget* parent = nullptr);

    // The name that tells the timeline which marker this is ("BeginMarker", "EndMarker",
    // "PlayMarker"); empty when it has none.
    QString identifier() const { return objectName(); }
    MarkerType markerType() const { return markerType_; }
    // Moving the marker is its ruler's business: whoever sets the time lays the ruler out.
    MarkerTime time() const { return time_; }
    void setTime(MarkerTime time) { time_ = time; }
    QColor fillColor() const { return fillColor_; }
    void setFillColor(const QColor& color);
    double padding() const { return padding_; }

    // "<MarkerView: identifier=… type=… time=…>", the time in seconds.
    QString description() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MarkerType markerType_;
    MarkerTime time_;
    QColor fillColor_;
    double padding_ = 2;
};

} // namespace corvane
