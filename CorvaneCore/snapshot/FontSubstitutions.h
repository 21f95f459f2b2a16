#pragma once

namespace corvane {

// Makes layouts reproducible: the code font "Monaco" resolves to the pinned monospace font
// "DejaVu Sans Mono". Registers once, however often it is called.
void installFontSubstitutions();

} // namespace corvane
