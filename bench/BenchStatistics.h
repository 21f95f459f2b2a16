#pragma once

// Summaries of the timings a benchmark collects by hand.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace corvane::bench {

// The middle value, or the mean of the two middle ones; 0 without values.
inline double median(std::vector<double> values)
{
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.empty() ? 0 : values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The value below which `fraction` of the values lie (nearest rank); values must not be empty.
inline double percentile(std::vector<double> values, double fraction)
{
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, std::size_t(fraction * double(values.size())))];
}

} // namespace corvane::bench
