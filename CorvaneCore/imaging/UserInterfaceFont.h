#pragma once

#include <QFont>
#include <QString>

namespace corvane {

// The family that stands for the desktop's user-interface font in everything the core draws.
// The desktop's own choice varies between machines; a pinned Debian face keeps layouts and
// pictures the same everywhere.
QString userInterfaceFontFamily();

// The user-interface font at a size in pixels of the drawing (fractions allowed).
QFont userInterfaceFont(double pixelSize);

// Sets the size of the font in pixels of the drawing. Whole sizes are set as pixels; fractional
// ones as points at the resolution that Qt lays out text with.
void setFontPixelSize(QFont& font, double pixelSize);

// The size in pixels of the drawing that setFontPixelSize gave the font.
double fontPixelSize(const QFont& font);

} // namespace corvane
