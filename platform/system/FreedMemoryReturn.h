#pragma once

#include <cstddef>

namespace corvane {

// glibc's malloc raises its mapping threshold each time a mapped block is freed, up to 32 MiB,
// and its trim threshold with it to twice that. Past 32 MiB the heaps of threads other than the
// main one (64 MiB each at most) never give back their free top, and malloc_trim() leaves those
// tops alone too: the frames of a large movie, decoded and drawn on worker threads, then stay
// resident after the movie has gone. From this call on the thresholds stay where set: blocks of
// `freedMemoryMappingThreshold` or more are mapped apart and unmapped when freed, and a heap
// gives back its free top once that passes `freedMemoryTrimThreshold`.
inline constexpr std::size_t freedMemoryMappingThreshold = std::size_t(4) << 20;
inline constexpr std::size_t freedMemoryTrimThreshold = std::size_t(8) << 20;
void returnFreedMemoryPromptly();

} // namespace corvane
