#pragma once

// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "Corvane/timeline/MovieTrackSegmentView.h"
#include "Corvane/timeline/MovieTrackView.h"
#include "Corvane/timeline/SegmentRules.h"
#endif

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace corvane {

class Label;
class MovieTrackSegmentedView;

// What a row of segments tells the timeline controller of its selection.
class MovieTrackSegmentedViewDelegate : public MovieTrackViewDelegate {
public:
    virtual void trackViewDidSelectSegment(MovieTrackSegmentedView& track) = 0;
    // A single click on empty room cleared the row's selection.
    virtual void trackViewDidClearSelection(MovieTrackSegmentedView& track) = 0;
};

// The base of the rows that hold segments: it places their boxes by time, paints those in view,
// selects them with single clicks, moves them or drags their edges with the mouse (every step of
// a drag rewrites the segment's times and reports the change, so the document follows the drag),
// inserts new ones where there is room and removes them. Each kind of row writes its segments to
// the document in segmentsDidChange(). The row owns its segments; none is a widget, so a row
// holds any number of them.
class MovieTrackSegmentedView : public MovieTrackView, public MovieTrackSegmentViewDelegate {
    Q_OBJECT

public:
    explicit MovieTrackSegmentedView(QWidget* parent = nullptr);
    ~MovieTrackSegmentedView() override;

    // The inset of every box from the row's top and bottom.
    double offset = 2;
    bool draggingOccurs() const { return draggingOccurs_; }

    // A text shown while the row is empty; none by default.
    QString infosText() const { return infosText_; }
    void setInfosText(const QString& text);
    Label* infosTextField() const { return infosTextField_; }

    // In the order they were added.
    const std::vector<MovieTrackSegmentView*>& segments() const { return segments_; }
    // From the bottom to the top, as they are painted and hit.
    const std::vector<MovieTrackSegmentView*>& stackedSegments() const { return stack_; }

    // The base only shows or hides the placeholder; the rows write the document first.
    void segmentsDidChange() override;
    void segmentViewDidChange(MovieTrackSegmentView& segment) override;

    // The view that shows these values; every row makes its own kind.
    virtual MovieTrackSegmentView* makeSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values);
    // Places a new segment around `point` when its minimum duration fits there, then reports the
    // change; nothing otherwise. Its duration stays its own.
    void addSegment(const std::shared_ptr<MovieTrackSegmentValues>& values, const QPointF& point);
    // Makes, places and keeps the view of the values; reports nothing. None when the row makes no
    // view of such values (addSegment() then reports the row as it is).
    MovieTrackSegmentView* addSegmentView(const std::shared_ptr<MovieTrackSegmentValues>& values);
    // Told of each segment removeSelectedSegments() takes out, once it has left the row and
    // before it leaves the row's list.
    virtual void didRemoveSegment(MovieTrackSegmentView&) {}

    virtual void select(MovieTrackSegmentView& segment);
    virtual void deselect(MovieTrackSegmentView& segment);
    virtual void deselectAll();
    // Reports the change when any was removed.
    void removeSelectedSegments();
    // Reports the change when the row had any.
    void removeAllSegments();

    // The topmost segment under a point of the row.
    MovieTrackSegmentView* segment(const QPointF& point) const;
    // Whether a segment of `minimumDuration` would be added at a point: it needs room there.
    bool fitsAt(RationalTime minimumDuration, const QPointF& point) const;
    // The room around a point; none when the point lies in a segment or `duration` does not fit.
    std::optional<SegmentRules::Room> canInsert(RationalTime duration, const QPointF& point) const;
    virtual SegmentRules::Room spaceAround(const MovieTrackSegmentView& segment) const;
    // The room up to the row's start and end, for rows whose segments may overlap.
    SegmentRules::Room roomToRowEnds(const MovieTrackSegmentView& segment) const;
    // The box of the values in the row; none when it cannot be computed.
    std::optional<QRectF> frame(const MovieTrackSegmentValues& values) const;
    // Where a segment's times place it, to a fraction of a point (its view stands on whole
    // points); where it stands when its times give no box.
    QRectF segmentFrame(const MovieTrackSegmentView& segment) const;
    // Points per second: the row's width over the item's duration; 0 while the duration is not
    // known or there is no player.
    double pointsPerSecond() const;
    // Places every segment from its values.
    void layoutSegments();

    // The menu of a right click at a point of empty room; none by default and over a segment.
    virtual std::unique_ptr<QMenu> menuForEvent(const QPoint& point);
    // Adds to a row's menu an item that adds a segment of `minimumDuration` at `point`: disabled,
    // saying how much room it needs, where that does not fit.
    QAction* addSegmentItem(QMenu& menu, const QString& title, RationalTime minimumDuration, const QPoint& point) const;

protected:
    virtual void informDelegateOfSelection(MovieTrackSegmentView& segment);
    void updateInfosVisibility();
    // Removes a segment from the row's list and lets it go.
    void releaseSegment(MovieTrackSegmentView& segment);
    // Removes these segments from the row's lists at once and lets them go.
    void releaseSegments(const std::vector<MovieTrackSegmentView*>& released);
    // Detaches segments no longer in the row's lists and deletes them once the events under way
    // are done.
    void letGo(const std::vector<MovieTrackSegmentView*>& released);
    // The two halves of releasing: out of what is painted and hit, detached from the row; then
    // out of the row's list and deleted once the events under way are done.
    void takeOut(const std::vector<MovieTrackSegmentView*>& released);
    void dropFromList(const std::vector<MovieTrackSegmentView*>& released);
    void dispose(const std::vector<MovieTrackSegmentView*>& released);
    // Paints it above every other segment of the row.
    void raiseSegment(MovieTrackSegmentView& segment);
    void appendSegmentView(MovieTrackSegmentView& view, const std::shared_ptr<MovieTrackSegmentValues>& values);
    MovieTrackSegmentedViewDelegate* segmentedDelegate() const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Drag {
        QPointer<MovieTrackSegmentView> segment;
        QPointF pressPoint;
        SegmentRules::DragStart start;
        bool started = false;
    };

    void beginDrag(MovieTrackSegmentView& segment);
    void dragTo(double x);
    // Places a segment from its values; `repaint` repaints where it was and where it goes.
    void placeSegment(MovieTrackSegmentView& segment, bool repaint = true);
    MovieTrackSegmentView* gearAt(const QPointF& point) const;

    std::vector<MovieTrackSegmentView*> segments_;
    std::vector<MovieTrackSegmentView*> stack_;
    // The segment whose gear the button went down on.
    QPointer<MovieTrackSegmentView> pressedGear_;
    bool draggingOccurs_ = false;
    bool doubleClicked_ = false;
    std::optional<Drag> drag_;
    QString infosText_;
    Label* infosTextField_ = nullptr;
};

} // namespace corvane
