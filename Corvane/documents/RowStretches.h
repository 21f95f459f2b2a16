#pragma once

#include "platform/media/RationalTime.h"

#include <map>
#include <optional>

namespace corvane {

// The stretches of a timeline row that its segments cover, joined where they meet, and the free
// places between them, from `earliest` on.
class RowStretches {
public:
    explicit RowStretches(RationalTime earliest) : earliest_(earliest) {}

    // Covers the stretch from `start` to `end`; an empty or reversed one covers nothing. An end
    // beyond what a time holds covers the rest of the row.
    void take(RationalTime start, RationalTime end);
    // Whether no covered stretch overlaps the one from `start`, `length` long (touching is not
    // overlapping).
    bool isFree(RationalTime start, RationalTime length) const;
    // The start nearest `start`, not before `earliest`, of a free stretch `length` long: `start`
    // itself when it is free; the later one of two as near. None when the times are no numbers
    // or the length is none or negative (such a segment covers nothing and hides nothing).
    // Asked with lengths that never shrink, it is quick however many segments the row holds: a
    // gap found too short for one length is too short for every later one, and is covered then.
    std::optional<RationalTime> nearestFreeStart(RationalTime start, RationalTime length);

private:
    using Stretches = std::map<RationalTime, RationalTime>; // start to end, apart from one another

    // The first free start at `from` or later, of the gaps after it.
    std::optional<RationalTime> laterFreeStart(RationalTime from, RationalTime length);
    // The last free start before `from`, when it is nearer than `later`.
    std::optional<RationalTime> earlierFreeStart(RationalTime from, RationalTime length,
                                                 std::optional<RationalTime> later);
    // Where the gap before the stretch `next` starts (the row's end when `next` is the end).
    RationalTime gapStart(Stretches::iterator next) const;
    // Covers the gap before `next`, which no length asked from now on fits; gives the stretch
    // that then ends where `next` ended.
    Stretches::iterator coverGap(Stretches::iterator next);

    RationalTime earliest_;
    Stretches covered_;
};

} // namespace corvane
