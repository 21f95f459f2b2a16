#pragma once

#include <QAccessibleWidget>
#include <QPointer>

namespace corvane {

class MovieTrackSegmentView;
class MovieTrackSegmentedView;

// What assistive technology reads of the segments of a row, which are painted by the row and are
// no widgets: the row lists them as its children after its own widgets, each a segment named by
// its title and described by its times, with its gear as a push button where it shows one.
class SegmentAccessible : public QAccessibleInterface {
public:
    explicit SegmentAccessible(MovieTrackSegmentView* segment);

    // Makes every row and segment answer through these interfaces; done once, by the first row.
    static void install();

    bool isValid() const override;
    QObject* object() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Client; }
    QAccessible::State state() const override;

private:
    QAccessibleInterface* gear() const;

    QPointer<MovieTrackSegmentView> segment_;
};

// A row of segments: its widgets, then its segments in the order they were added.
class SegmentedRowAccessible : public QAccessibleWidget {
public:
    explicit SegmentedRowAccessible(MovieTrackSegmentedView* row);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    MovieTrackSegmentedView* row() const;
};

} // namespace corvane
