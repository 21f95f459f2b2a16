#pragma once

namespace corvane {

// The sizes a control comes in; each has its own font size. The raw values are the stored ones.
enum class ControlSize { regular = 0, small = 1, mini = 2, large = 3 };

} // namespace corvane
