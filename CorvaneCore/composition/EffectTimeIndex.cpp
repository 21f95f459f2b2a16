#include "CorvaneCore/composition/EffectTimeIndex.h"

#include <algorithm>

namespace corvane {

EffectTimeIndex::EffectTimeIndex(const std::vector<EffectAttributes>& effects)
{
    ranges_.reserve(effects.size());
    for (std::size_t position = 0; position < effects.size(); ++position) {
        const RationalTime start = effects[position].startTime.cmTime();
        const RationalTime end = start + effects[position].duration.cmTime();
        // A range without numbers holds no time; one that ends before it starts holds none either.
        if (!start.isNumeric() || !end.isNumeric() || end < start) continue;
        ranges_.push_back({start, end, position});
    }
    index();
}

EffectTimeIndex::EffectTimeIndex(const std::vector<SubtitleAttributes>& subtitles)
{
    ranges_.reserve(subtitles.size());
    for (std::size_t position = 0; position < subtitles.size(); ++position) {
        const RationalTime start = subtitles[position].startTime.cmTime();
        const RationalTime length = subtitles[position].duration.cmTime();
        // Without numbers, or with a negative length, a subtitle never shows.
        if (!start.isNumeric() || !length.isNumeric() || length.value < 0) continue;
        // A sum over scales without a common one is rounded, and may not fit: the range then
        // reaches a unit further, or to the end of time.
        RationalTime end = start + length;
        if (end.isNumeric()) end = end + RationalTime(1, end.timeScale);
        if (!end.isNumeric()) end = RationalTime::indefinite();
        ranges_.push_back({start, end, position});
    }
    index();
}

void EffectTimeIndex::index()
{
    std::ranges::stable_sort(ranges_, {}, &Range::start);
    if (ranges_.empty()) return;
    latestEnds_.resize(4 * ranges_.size());
    build(1, 0, ranges_.size());
}

RationalTime EffectTimeIndex::build(std::size_t node, std::size_t begin, std::size_t end)
{
    if (end - begin == 1) return latestEnds_[node] = ranges_[begin].end;
    const std::size_t middle = begin + (end - begin) / 2;
    return latestEnds_[node] = std::max(build(2 * node, begin, middle), build(2 * node + 1, middle, end));
}

std::vector<std::size_t> EffectTimeIndex::runningAt(const RationalTime& time) const
{
    std::vector<std::size_t> found;
    if (ranges_.empty() || !time.isNumeric()) return found;
    // Only the ranges that start at the time or before can hold it.
    const auto startedBefore = std::size_t(
        std::ranges::upper_bound(ranges_, time, {}, &Range::start) - ranges_.begin());
    collect(1, 0, ranges_.size(), startedBefore, time, found);
    std::ranges::sort(found);
    return found;
}

void EffectTimeIndex::collect(std::size_t node, std::size_t begin, std::size_t end, std::size_t startedBefore,
                              const RationalTime& time, std::vector<std::size_t>& found) const
{
    if (begin >= startedBefore || latestEnds_[node] < time) return;
    if (end - begin == 1) return found.push_back(ranges_[begin].position);
    const std::size_t middle = begin + (end - begin) / 2;
    collect(2 * node, begin, middle, startedBefore, time, found);
    collect(2 * node + 1, middle, end, startedBefore, time, found);
}

} // namespace corvane
