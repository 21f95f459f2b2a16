#include "Corvane/timeline/SegmentLoading.h"

#include "Corvane/timeline/MovieTrackSegmentView.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

namespace corvane {
namespace {

// The segments a load makes at once: a row of up to this many is whole when the load returns.
constexpr std::size_t shownAtOnce = 2000;
// How long each later turn of the event loop makes segments; well under what the window may wait.
constexpr qint64 loadingTurnNanoseconds = 8'000'000;

} // namespace

SegmentLoading::SegmentLoading(ShowEntry show, QObject* parent) : QObject(parent), show_(std::move(show))
{
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &SegmentLoading::showMore);
}

void SegmentLoading::load(std::size_t count)
{
    timer_->stop();
    count_ = count;
    loaded_ = 0;
    slotCursor_ = 0;
    slots_.clear();
    slots_.reserve(count);
    for (std::size_t index = 0; index < count; ++index) slots_.push_back({0, index});
    showEntries(shownAtOnce, std::numeric_limits<qint64>::max());
}

void SegmentLoading::showMore()
{
    showEntries(count_, loadingTurnNanoseconds);
    emit didShowMore();
}

void SegmentLoading::showEntries(std::size_t count, qint64 nanoseconds)
{
    QElapsedTimer turn;
    turn.start();
    const std::size_t end = std::min(count_, loaded_ + count);
    while (loaded_ < end) {
        // The clock is read every few segments only: each takes a microsecond or two.
        if (loaded_ % 64 == 0 && turn.nsecsElapsed() >= nanoseconds) break;
        const std::size_t index = loaded_++;
        const MovieTrackSegmentView* view = show_(index);
        if (!view) continue; // an entry the row does not show stays where it is
        const auto isEntry = [index](const Slot& slot) { return slot.segmentId == 0 && slot.stored == index; };
        while (slotCursor_ < slots_.size() && !isEntry(slots_[slotCursor_])) ++slotCursor_;
        if (slotCursor_ < slots_.size()) slots_[slotCursor_++] = Slot{view->id, 0};
    }
    if (isLoading()) timer_->start();
}

std::vector<SegmentLoading::Place> SegmentLoading::places(const std::vector<MovieTrackSegmentView*>& segments)
{
    std::unordered_map<std::uint64_t, const MovieTrackSegmentView*> unplaced;
    unplaced.reserve(segments.size());
    for (const MovieTrackSegmentView* segment : segments) unplaced.emplace(segment->id, segment);
    std::vector<Slot> next;
    std::vector<Place> listed;
    next.reserve(slots_.size() + segments.size());
    listed.reserve(next.capacity());
    for (const Slot& slot : slots_) {
        if (slot.segmentId == 0) {
            next.push_back(slot);
            listed.push_back({nullptr, slot.stored});
        } else if (const auto found = unplaced.find(slot.segmentId); found != unplaced.end()) {
            next.push_back(slot);
            listed.push_back({found->second, 0});
            unplaced.erase(found);
        }
    }
    for (const MovieTrackSegmentView* segment : segments) {
        if (!unplaced.contains(segment->id)) continue;
        next.push_back({segment->id, 0});
        listed.push_back({segment, 0});
    }
    slots_ = std::move(next);
    // The entries still loading kept their order, but not their places.
    slotCursor_ = 0;
    return listed;
}

} // namespace corvane
