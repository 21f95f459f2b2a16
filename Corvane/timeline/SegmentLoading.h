#pragma once

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class QTimer;

namespace corvane {

class MovieTrackSegmentView;

// Shows a row's stored list as segments over several turns of the event loop, so that the window
// keeps answering however long the list is: its first entries at once, then a few milliseconds'
// worth at each turn. Until an entry has its segment it keeps its stored place, so that an edit in
// the meantime writes it back where it was; an entry the row does not show keeps its place until
// the next load. The row keeps the stored list: the loading knows its entries by their index.
class SegmentLoading : public QObject {
    Q_OBJECT

public:
    // Makes, places and keeps the segment of the stored entry at an index, reporting nothing; none
    // for an entry the row does not show.
    using ShowEntry = std::function<MovieTrackSegmentView*(std::size_t index)>;
    // A place of the row's list: one of its segments, or the index of a stored entry without one.
    struct Place {
        const MovieTrackSegmentView* segment = nullptr;
        std::size_t stored = 0;
    };

    SegmentLoading(ShowEntry show, QObject* parent);

    // Starts afresh with a stored list of `count` entries, the row holding no segment: the
    // segments of its first entries are made before this returns (a short list is then whole).
    void load(std::size_t count);
    // Whether stored entries still wait for their segments.
    bool isLoading() const { return loaded_ < count_; }
    // The row's list: the stored order first, without the segments that went, then the row's
    // segments that came from no stored entry, in the row's order.
    std::vector<Place> places(const std::vector<MovieTrackSegmentView*>& segments);

signals:
    // Segments were made at a later turn: no change of the list, only of what the row shows.
    void didShowMore();

private:
    // A segment's identifier, or 0 for a stored entry without a segment.
    struct Slot {
        std::uint64_t segmentId = 0;
        std::size_t stored = 0;
    };

    // Makes the segments of the next entries: `count` of them at most, and no more once
    // `nanoseconds` have passed.
    void showEntries(std::size_t count, qint64 nanoseconds);
    void showMore();

    ShowEntry show_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    // The segments of the entries before this one are made.
    std::size_t loaded_ = 0;
    // Where in slots_ the next loaded entry is looked for: the slots keep the stored order.
    std::size_t slotCursor_ = 0;
    QTimer* timer_ = nullptr;
};

} // namespace corvane
