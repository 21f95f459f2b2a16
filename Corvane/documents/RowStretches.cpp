/*
 * Keeps the covered stretches of a row in a map from start to end and searches the gaps between
 * them. take() joins stretches that overlap or touch, so the rest stay ordered and apart, and
 * isFree() needs to look only at the two neighbours of a start. nearestFreeStart() weighs a later
 * place against an earlier one, and both searches cover gaps too short for the length, so the
 * lengths asked must not shrink between calls.
 */
#include "Corvane/documents/RowStretches.h"

#include <algorithm>
#include <iterator>

namespace corvane {

void RowStretches::take(RationalTime start, RationalTime end)
{
    if (!(start < end)) return;
    auto next = covered_.upper_bound(start);
    if (next != covered_.begin()) {
        const auto before = std::prev(next);
        // Touching is enough to join: with 0 to 10 covered, taking 10 to 15 leaves the single
        // stretch 0 to 15.
        if (before->second >= start) {
            start = before->first;
            end = std::max(end, before->second);
            covered_.erase(before);
        }
    }
    while (next != covered_.end() && next->first <= end) {
        end = std::max(end, next->second);
        next = covered_.erase(next);
    }
    covered_.emplace(start, end);
}

bool RowStretches::isFree(RationalTime start, RationalTime length) const
{
    const RationalTime end = start + length;
    const auto next = covered_.upper_bound(start);
    if (next != covered_.end() && next->first < end) return false;
    return next == covered_.begin() || !(std::prev(next)->second > start);
}

std::optional<RationalTime> RowStretches::nearestFreeStart(RationalTime start, RationalTime length)
{
    if (!start.isNumeric() || !length.isNumeric() || !earliest_.isNumeric() || length <= RationalTime::zero())
        return std::nullopt;
    const RationalTime from = std::max(start, earliest_);
    if (isFree(from, length)) return from;
    const std::optional<RationalTime> later = laterFreeStart(from, length);
    // The earlier search answers only with a strictly nearer start, so a tie goes to the later
    // one.
    const std::optional<RationalTime> earlier = earlierFreeStart(from, length, later);
    return earlier ? earlier : later;
}

RationalTime RowStretches::gapStart(Stretches::iterator next) const
{
    if (next == covered_.begin()) return earliest_;
    return std::max(std::prev(next)->second, earliest_);
}

RowStretches::Stretches::iterator RowStretches::coverGap(Stretches::iterator next)
{
    const RationalTime end = next->second;
    // A map's key cannot be changed, so the first stretch is put in again from `earliest_`.
    // Otherwise the stretch before is lengthened: 0 to 10 and 12 to 20 become 0 to 20.
    if (next == covered_.begin()) {
        covered_.erase(next);
        return covered_.emplace(earliest_, end).first;
    }
    const auto before = std::prev(next);
    before->second = end;
    covered_.erase(next);
    return before;
}

std::optional<RationalTime> RowStretches::laterFreeStart(RationalTime from, RationalTime length)
{
    for (auto next = covered_.upper_bound(from);; ++next) {
        const RationalTime gap = gapStart(next);
        if (!gap.isNumeric()) return std::nullopt; // covered to the row's end
        const RationalTime start = std::max(gap, from);
        if (next == covered_.end() || next->first - start >= length) return start;
        // Judged by the whole gap, not by the part after `from`. With 0 to 10 and 16 to 20
        // covered, length 5 from 12 has only 4 left, but the gap of 6 stays open and the earlier
        // search finds 11 in it.
        if (next->first - gap < length) next = coverGap(next);
    }
}

std::optional<RationalTime> RowStretches::earlierFreeStart(RationalTime from, RationalTime length,
                                                           std::optional<RationalTime> later)
{
    for (auto next = covered_.upper_bound(from);;) {
        // A start in this gap or before it is no nearer than the later one.
        if (later && next != covered_.end() && from - (next->first - length) >= *later - from) return std::nullopt;
        const RationalTime gap = gapStart(next);
        const bool fromOnward = gap <= from; // the gap after the stretch under `from` lies later
        if (fromOnward) {
            const RationalTime latest = next == covered_.end() ? from : std::min(from, next->first - length);
            if (latest.isNumeric() && latest >= gap) return latest;
        }
        if (next == covered_.begin()) return std::nullopt;
        // coverGap() gives the joined stretch, whose gap already lies further back, so only the
        // other branch steps.
        if (fromOnward && next != covered_.end() && next->first - gap < length) next = coverGap(next);
        else --next;
    }
}

} // namespace corvane
