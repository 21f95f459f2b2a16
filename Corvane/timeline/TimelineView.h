#pragma once

// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "Corvane/timeline/MarkerView.h"
#include "platform/media/RationalTime.h"
#endif

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

namespace corvane {

class TimelineView;

// Who decides what the ruler's clicks and drags mean (the timeline controller).
class TimelineViewDelegate {
public:
    virtual ~TimelineViewDelegate() = default;
    // A click on the ruler that hit no marker, at that time.
    virtual void seek(RationalTime time) = 0;
    // A drag step of the marker to the proposed time; answers the time the marker takes.
    virtual TimelineRules::MarkerTime timelineViewIsDragging(TimelineView& view, MarkerView& marker,
                                                             TimelineRules::MarkerTime proposed) = 0;
    // The mouse was released; the marker's time is final.
    virtual void timelineViewDidEndDragging(TimelineView& view, MarkerView& marker) = 0;
};

// The time ruler above the rows: a black strip with a labelled tick for every second, on which
// the markers stand. Clicks beside the markers seek; a press on a shown marker drags it, each
// step moving it by the pointer's travel since the press, as the delegate limits it.
class TimelineView : public QWidget {
    Q_OBJECT

public:
    struct DragMarkerInfo {
        QPointer<MarkerView> marker;
        TimelineRules::MarkerTime markerTime;
        QPointF dragPositionStart;
    };

    explicit TimelineView(QWidget* parent = nullptr);

    // Points per second; at 0 or below the ruler draws no ticks and a click seeks nowhere.
    double pointsPerSecond() const { return pointsPerSecond_; }
    void setPointsPerSecond(double pointsPerSecond);

    TimelineViewDelegate* delegate = nullptr;

    // The marker becomes the ruler's child; markers added first win the hit test.
    virtual void addMarker(MarkerView* marker);
    const std::vector<QPointer<MarkerView>>& markers() const { return markers_; }
    const std::optional<DragMarkerInfo>& dragMarkerInfos() const { return dragMarkerInfos_; }

    // Puts every marker at its time; a marker whose time has no place stays where it is.
    void layoutMarkers();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double pointsPerSecond_ = 1;
    std::vector<QPointer<MarkerView>> markers_;
    std::optional<DragMarkerInfo> dragMarkerInfos_;
};

} // namespace corvane
