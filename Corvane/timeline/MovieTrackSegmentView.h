#pragma once

// moc cannot parse the standard library's <compare>, which the media time needs.
#ifndef Q_MOC_RUN
#include "Corvane/timeline/MovieTrackSegmentValues.h"
#include "Corvane/timeline/SegmentRules.h"
#endif

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QHBoxLayout;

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
// ends that resize it, a one-line title and a row of small buttons. The row places it from its
// values, and handles the mouse on it: the box passes every mouse event on to the row.
class MovieTrackSegmentView : public QWidget {
    Q_OBJECT

public:
    explicit MovieTrackSegmentView(QWidget* parent = nullptr);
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

    QColor segmentColor = QColor(0, 0, 255);

    bool isSelected() const { return isSelected_; }
    // Draws or removes the 2-point border in the accent colour.
    void setSelected(bool selected);

    QString title() const { return title_; }
    QHBoxLayout* buttonsStackView() const { return buttonsStackView_; }

    // Refreshes the title from the values; the base has none.
    virtual void updateTitle() {}
    SegmentHitPart hitPart(const QPointF& point) const { return SegmentRules::hitPart(point.x(), width()); }

    // The accessible name (the title) and description (the times, the selection) afresh.
    void updateAccessibleText();

    // The row lets the segment go: it hears of nothing more and goes away once the events under
    // way are done.
    void detach();

    // The next identifier of the process: 1 first, never 0.
    static std::uint64_t nextIdentifier();

protected:
    void setTitle(const QString& title);
    // A settings button, hidden until a kind that has settings shows it; a click hands it to
    // `clicked`.
    QWidget* makeSettingsButton(std::function<void(QWidget& button)> clicked);
    // Closes the popovers shown from this segment. An editor may end its editing as its popover
    // closes, and so call back into the segment: a popover closes while the segment is whole.
    void closeSettingsPopovers();
    // Shows `settingsView` in a transient popover beside `sender`; a new one each time.
    static WFPopover* showSettingsPopover(QWidget* settingsView, QWidget& sender);

    void paintEvent(QPaintEvent* event) override;
    // The row handles the mouse.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::shared_ptr<MovieTrackSegmentValues> segmentValues_;
    MovieTrackSegmentViewDelegate* delegate_ = nullptr;
    bool isSelected_ = false;
    QString title_;
    QHBoxLayout* buttonsStackView_ = nullptr;
};

} // namespace corvane
