#include "Corvane/timeline/SegmentDisposal.h"

#include "Corvane/timeline/MovieTrackSegmentView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace corvane {
namespace {

// Well under the longest the event loop may wait, with room for what else a turn does.
constexpr qint64 turnNanoseconds = 8'000'000;
// How many segments go between two looks at the clock.
constexpr std::size_t batch = 256;

} // namespace

void SegmentDisposal::dispose(std::vector<MovieTrackSegmentView*> segments)
{
    if (segments.empty()) return;
    new SegmentDisposal(std::move(segments));
}

SegmentDisposal::SegmentDisposal(std::vector<MovieTrackSegmentView*> segments)
    : QObject(QCoreApplication::instance()), segments_(std::move(segments))
{
    // Not before the events under way are done: one of them may still be inside a segment.
    QTimer::singleShot(0, this, &SegmentDisposal::deleteSome);
}

SegmentDisposal::~SegmentDisposal()
{
    for (std::size_t index = deleted_; index < segments_.size(); ++index) delete segments_[index];
}

void SegmentDisposal::deleteSome()
{
    QElapsedTimer turn;
    turn.start();
    while (deleted_ < segments_.size() && turn.nsecsElapsed() < turnNanoseconds) {
        const std::size_t end = std::min(segments_.size(), deleted_ + batch);
        for (; deleted_ < end; ++deleted_) delete segments_[deleted_];
    }
    if (deleted_ < segments_.size()) QTimer::singleShot(0, this, &SegmentDisposal::deleteSome);
    else deleteLater();
}

} // namespace corvane
