#pragma once

#include "CorvaneCore/model/movie/EffectAttributes.h"
#include "CorvaneCore/model/movie/SubtitlesAttributes.h"
#include "platform/media/RationalTime.h"

#include <cstddef>
#include <vector>

namespace corvane {

// Finds the effects of a list that run at a time without looking at every one: a movie may hold
// a hundred thousand effects, and each frame needs only the few that run then. The time ranges
// are sorted by start, with the latest end of every stretch of them kept in a tree above, so a
// query looks only at the stretches that can still hold a running effect. An effect runs at a
// time exactly when effectLocalTime gives one. Subtitles are found the same way.
class EffectTimeIndex {
public:
    EffectTimeIndex() = default;
    explicit EffectTimeIndex(const std::vector<EffectAttributes>& effects);
    // The subtitles that may show at a time: every one that does, and a few that end just before
    // it (a range's end is rounded outwards); showsAt decides.
    explicit EffectTimeIndex(const std::vector<SubtitleAttributes>& subtitles);

    // The positions in the list of the effects running at `time`, in list order.
    std::vector<std::size_t> runningAt(const RationalTime& time) const;

private:
    struct Range {
        RationalTime start;
        RationalTime end;
        std::size_t position;
    };

    // Sorts the ranges and builds the tree over them.
    void index();
    RationalTime build(std::size_t node, std::size_t begin, std::size_t end);
    void collect(std::size_t node, std::size_t begin, std::size_t end, std::size_t startedBefore,
                 const RationalTime& time, std::vector<std::size_t>& found) const;

    std::vector<Range> ranges_; // by start
    // A node covers a stretch of ranges_ (the root all, children halves): the latest end in it.
    std::vector<RationalTime> latestEnds_;
};

} // namespace corvane
