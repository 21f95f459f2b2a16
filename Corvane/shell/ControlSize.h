#pragma once

namespace corvane {

// The sizes a control comes in; each has its own font size.
enum class ControlSize { regular, small, mini, large };

// The point size of the system font for controls of that size.
double systemFontSize(ControlSize size);

} // namespace corvane
