#pragma once

// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "Corvane/timeline/MovieTrackSegmentValues.h"
#include "Corvane/timeline/SegmentRules.h"
#endif

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QPalette;
class QWidget;

namespace corvane {

class MovieTrackSegmentView;
class WFPopover;

// The row that holds a segment hears of every change of its values.
class MovieTrackSegmentViewDelegate {
public:
    virtual ~MovieTrackSegmentViewDelegate() = default;
    virtual void segmentViewDidChange(MovieTrackSegmentView& segment) = 0;
};

// One segment of a timeline row: a box whose width is its time range, with dark handles at both
// ends that resize it, a one-line title and, for the kinds that have settings, a gear at its
// bottom right. A segment is no widget of its own: a row holds any number of them, so the row
// places them from their values, paints those in view and handles the mouse on them. Assistive
// technology finds each one as a child of its row (SegmentAccessible).
class MovieTrackSegmentView : public QObject {
    Q_OBJECT

public:
    MovieTrackSegmentView();
    ~MovieTrackSegmentView() override;

    // Unique in the process, from 1.
    const std::uint64_t id;

    const std::shared_ptr<MovieTrackSegmentValues>& segmentValues() const { return segmentValues_; }
    // Every writer of a segment's values hands them back here: the title follows, and the row is
    // told (and writes the settings).
    void setSegmentValues(std::shared_ptr<MovieTrackSegmentValues> values);

    // The row; none once the row let the segment go, after which edits of it go nowhere.
    MovieTrackSegmentViewDelegate* delegate() const { return delegate_; }
    void setDelegate(MovieTrackSegmentViewDelegate* delegate) { delegate_ = delegate; }
    // The widget the segment is painted on: its row while it holds the segment.
    QWidget* row() const { return row_; }
    void setRow(QWidget* row) { row_ = row; }

    QColor segmentColor = QColor(0, 0, 255);

    bool isSelected() const { return isSelected_; }
    // Draws or removes the 2-point border in the accent colour.
    void setSelected(bool selected);

    QString title() const { return title_; }
    // Where the segment stands in its row, on whole points.
    QRect geometry() const { return geometry_; }
    void setGeometry(const QRect& geometry);
    // Moves it without repainting its row, for a row that repaints itself whole.
    void place(const QRect& geometry) { geometry_ = geometry; }
    int width() const { return geometry_.width(); }
    int height() const { return geometry_.height(); }
    // The segment's own rectangle, from (0, 0).
    QRect rect() const { return {QPoint(0, 0), geometry_.size()}; }

    // Refreshes the title from the values; the base has none.
    virtual void updateTitle() {}
    SegmentHitPart hitPart(const QPointF& point) const { return SegmentRules::hitPart(point.x(), width()); }

    // What assistive technology reads: the title, and the times with the selection.
    QString accessibleName() const;
    QString accessibleDescription() const;

    // Whether the segment shows its gear, and where, in the segment's own coordinates.
    bool hasSettingsButton() const { return settingsButtonShown_; }
    QRect settingsButtonRect() const;
    // What a click on the gear does: the settings popover beside it, when the kind has settings.
    void pressSettingsButton();

    // Paints the segment at its place on the row's painter.
    void paint(QPainter& painter, const QPalette& palette) const;

    // The row lets the segment go: it hears of nothing more, and its row deletes it once the
    // events under way are done.
    void detach();

    // The next identifier of the process: 1 first, never 0.
    static std::uint64_t nextIdentifier();

protected:
    void setTitle(const QString& title);
    // Shows the gear, for a kind that has settings.
    void showSettingsButton() { settingsButtonShown_ = true; }
    // What the gear opens; nothing in the base.
    virtual void showSettingsFromButton() {}
    // Closes the popovers shown from this segment. An editor may end its editing as its popover
    // closes, and so call back into the segment: a popover closes while the segment is whole.
    void closeSettingsPopovers();
    // Shows `settingsView` in a transient popover beside the gear; a new one each time. None
    // without a settings view or a row.
    WFPopover* showSettingsPopover(QWidget* settingsView);

private:
    void repaint() const;

    std::shared_ptr<MovieTrackSegmentValues> segmentValues_;
    MovieTrackSegmentViewDelegate* delegate_ = nullptr;
    QPointer<QWidget> row_;
    QRect geometry_;
    bool isSelected_ = false;
    bool settingsButtonShown_ = false;
    QString title_;
    std::vector<QPointer<WFPopover>> popovers_;
};

} // namespace corvane
