#pragma once

namespace corvane {

// The sizes a control comes in; each has its own font size.
enum class ControlSize { regular, small, mini, large };

// The size of the system font for controls of that size, in points of the screen's logical
// pixels (what a font's pixel size is measured in).
double systemFontSize(ControlSize size);

} // namespace corvane
