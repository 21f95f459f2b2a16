#pragma once

#include "Corvane/timeline/MovieTrackSegmentView.h"

#include <QPointer>

#include <memory>

namespace corvane {

// The values of the kind `Values` of a segment that is still on its row; none when the segment
// went (deleted, undone, another document shown) or holds other values. An editor that outlives
// its segment then edits nothing.
template <class Values, class Segment>
std::shared_ptr<Values> liveSegmentValues(const QPointer<Segment>& segment)
{
    if (!segment || !segment->delegate()) return nullptr;
    return std::dynamic_pointer_cast<Values>(segment->segmentValues());
}

} // namespace corvane
