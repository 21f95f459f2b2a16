#pragma once

#include <cstddef>

namespace corvane {

// glibc's malloc raises its mapping threshold to the size of each larger mapped block freed, up
// to 32 MiB, and its trim threshold to twice that. The heaps of threads other than the main one
// (64 MiB each at most) then seldom or never reach the trim threshold, and malloc_trim() leaves
// their free tops alone: the frames of a large movie, decoded and drawn on worker threads, stay
// resident after the movie has gone. From this call on both thresholds stay where set: blocks of
// `freedMemoryMappingThreshold` or more are mapped apart and unmapped when freed, and a heap
// gives back its free top once that passes `freedMemoryTrimThreshold`. The planes of an 8K frame
// lie above the mapping threshold, and so do the rasters laid out in huge pages, which then never
// mark a range of a heap for huge pages.
inline constexpr std::size_t freedMemoryMappingThreshold = std::size_t(4) << 20;
inline constexpr std::size_t freedMemoryTrimThreshold = std::size_t(8) << 20;
void returnFreedMemoryPromptly();

} // namespace corvane
