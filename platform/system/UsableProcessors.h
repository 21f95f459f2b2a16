#pragma once

namespace corvane {

// The processors this process may run on: its affinity mask, which a container or `taskset`
// narrows, where std::thread::hardware_concurrency() counts every processor of the machine.
// One at least.
unsigned usableProcessors();

} // namespace corvane
